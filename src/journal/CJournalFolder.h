#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A journal left behind by a Tarn C that did not end cleanly, locked for us while we hold it.
struct SOrphanJournal {
    std::string file;      // the journal's own path
    int fd = -1;           // open and locked
    std::string path;      // the document's file; empty for an untitled one
    std::string title;
    std::int64_t nLastChangeSec = 0;
    std::uint64_t nTextBytes = 0;
};

// The folder of the journals of unsaved work. Each running Tarn C holds a lock on every
// journal it writes, so one never takes another's.
class CJournalFolder {
public:
    explicit CJournalFolder(std::string dir);
    CJournalFolder(const CJournalFolder&) = delete;
    CJournalFolder& operator=(const CJournalFolder&) = delete;

    // $XDG_STATE_HOME/tarnc/journal, or ~/.local/state/tarnc/journal.
    static std::string DefaultDir();

    const std::string& Dir() const { return m_dir; }
    // Creates the folder (mode 0700) if needed; false, with errno's reason, if it cannot.
    bool Ensure();
    // A new journal file, created empty and locked under the name it keeps, so that its
    // first record is found by the next start as soon as it is written; fd -1 on failure.
    int CreateJournal(std::string& path);
    // A file to build a journal's replacement in, created empty and locked under a name
    // that a scan never takes and removes once no one holds it; fd -1 on failure.
    int CreateTemp(std::string& tempPath);
    std::string NewJournalPath();
    // Makes names created or renamed in the folder durable.
    void SyncDir() const;

    // Every journal that no running Tarn C holds, oldest change first, each locked for us.
    // What a killed run left unfinished is removed: replacements never renamed into place,
    // and journals cut before anything they could rebuild.
    std::vector<SOrphanJournal> ClaimOrphans();
    static void Release(SOrphanJournal& orphan);
    static void Discard(SOrphanJournal& orphan);

    // A change waits to be written: the program flushes within about a second.
    std::function<void()> onPending;
    // Writing a journal failed (errno); editing goes on.
    std::function<void(int)> onWriteFailed;

private:
    std::string m_dir;
    unsigned m_nCounter = 0;
};
