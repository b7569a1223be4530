#pragma once

#include <string>
#include <string_view>

// The editor's columns are byte offsets into a UTF-8 line (a GB18030 document's lines are
// held as UTF-8 too); the language server counts characters in UTF-16 units or in UTF-8
// bytes, whichever was agreed. A tab is one unit either way. A byte that is not part of
// valid UTF-8 is sent as U+FFFD (see CJson::Dump) and so counts as one UTF-16 unit.
enum class ELspOffsets { Utf16, Utf8 };

// The server's column for a byte offset (clamped to the line; an offset inside a
// character counts as that character's start).
int ByteToLspColumn(std::string_view line, int byteOffset, ELspOffsets offsets);
// The byte offset of a server column (clamped to the line's end; a column in the middle of
// a surrogate pair lands on the character's start).
int LspColumnToByte(std::string_view line, int column, ELspOffsets offsets);

// The text as the server must see it: a CR byte inside a line would be a line break to the
// server and shift every line after it, so it is sent as a space (same length, so columns
// stay).
std::string TextForServer(std::string_view line);
