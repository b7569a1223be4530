#pragma once

#include "platform/CPoint.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Record flags.
inline constexpr std::uint32_t REC_INSERTED = 0x0001;    // an insertion, else a deletion
// Equal-length spans replaced by one text (Replace All); recordText holds them packed.
inline constexpr std::uint32_t REC_REPLACED = 0x0002;
// The file's encoding changed from ptBegin.x to ptEnd.x; no text changed.
inline constexpr std::uint32_t REC_ENCODING = 0x0004;
inline constexpr std::uint32_t REC_GROUP_START = 0x0100; // the oldest record of its group

// What a change was for; the undo and redo menu items show its label.
inline constexpr int ACT_UNKNOWN = 0;
inline constexpr int ACT_PASTE = 1;
inline constexpr int ACT_DELETE_SELECTION = 2;
inline constexpr int ACT_CUT = 3;
inline constexpr int ACT_TYPING = 4;
inline constexpr int ACT_BACKSPACE = 5;
inline constexpr int ACT_INDENT = 6;
inline constexpr int ACT_DRAG_DROP = 7;
inline constexpr int ACT_REPLACE = 8;
inline constexpr int ACT_DELETE = 9;
inline constexpr int ACT_AUTO_INDENT = 10;
inline constexpr int ACT_ENCODING = 11;

// One recorded change. ptEnd is the position after the inserted text, or the end of the
// removed range as it was before the removal. recordText keeps every byte (zero bytes of a
// removed line included) so that undo restores exactly what went; a one-byte text, the usual
// case while typing, stays inside the string object without a heap block.
//
// Where the line breaks lie is part of what was changed. Usually the insertion rule (a CR,
// with one LF after it, breaks a line) finds them again in recordText; when the text also
// holds CR bytes inside its lines, pLineBreaks lists the offsets of the CR LF pairs that
// are the breaks, and nothing else breaks a line when the text goes back in.
struct SUndoRecord {
    std::uint32_t dwRecordFlags = 0;
    CPoint ptBegin;
    CPoint ptEnd;
    int nActionCode = ACT_UNKNOWN;
    std::string recordText;
    std::unique_ptr<std::vector<std::size_t>> pLineBreaks;
};
