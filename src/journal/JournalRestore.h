#pragma once

#include <cstdint>
#include <string>

class CCrystalTextBuffer;

enum class ERestoreResult {
    Restored,
    // The journal starts from a file that has changed since: the work cannot be rebuilt.
    BaseChanged,
    Unreadable,
};

struct SRestoreReport {
    ERestoreResult result = ERestoreResult::Unreadable;
    std::string path;            // the document's file; empty: untitled
    std::string title;
    // The file on disk is no longer the one the work started from (changed or gone).
    bool bDiskChanged = false;
    // The journal's end was cut off or damaged: the text is the last sound state before it.
    bool bDamagedTail = false;
    std::uint64_t nGoodBytes = 0; // of the journal file
};

// Rebuilds the text that the journal open at fd records into buffer.
SRestoreReport RestoreJournal(int fd, CCrystalTextBuffer& buffer);
