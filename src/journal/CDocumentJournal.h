#pragma once

#include "buffer/CEditRecorder.h"
#include "journal/CJournalFolder.h"
#include "journal/JournalRecords.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <string>

// The journal of one document's unsaved work: every change to its text is appended as it
// happens (in memory, on the typing path) and written out by Flush, which the program calls
// within about a second. The file starts from a base (the file the text was loaded from, or
// nothing), or, for texts small enough to copy, from a snapshot, so that a restore does not
// depend on a file another program may change meanwhile.
class CDocumentJournal final : public CEditRecorder {
public:
    // Texts up to this size are copied whole into a new journal.
    static constexpr std::uint64_t kSnapshotBelow = std::uint64_t(16) << 20;

    struct SIdentity {
        std::string path;  // empty: untitled
        std::string title;
    };

    CDocumentJournal(CJournalFolder& folder, CCrystalTextBuffer& buffer,
                     std::function<SIdentity()> identity);
    // A document that closes takes its journal with it.
    ~CDocumentJournal() override;

    // The text now is what is on disk at path (after a load or a save), or a new empty text:
    // the journal so far is removed.
    void Restart(const std::string& path);
    // Goes on writing a journal left behind by an earlier run, whose records rebuilt the text;
    // nGoodBytes is its sound prefix (a cut-off tail is dropped).
    void Adopt(SOrphanJournal& orphan, std::uint64_t nGoodBytes);

    // Texts loaded from files below this size start with a snapshot (tests lower it).
    void SetSnapshotBelow(std::uint64_t nBytes) { m_nSnapshotBelow = nBytes; }

    bool HasPending() const { return !m_pending.empty(); }
    // Writes what is pending and syncs it. False if the disk refused (errno in LastError());
    // the records are kept for the next try.
    bool Flush(std::int64_t nNowSec);
    // Removes the journal file: the work is saved or given up.
    void Discard();
    const std::string& FilePath() const { return m_file; }
    int LastError() const { return m_nLastError; }

    void Inserted(const CCrystalTextBuffer& buffer, CPoint ptStart, CPoint ptEnd) override;
    void Deleted(CPoint ptStart, CPoint ptEnd) override;
    void LineReplaced(int nLine, std::string_view bytes) override;
    void EncodingChanged(int nEncoding) override;
    // Before the file is rewritten in place: the whole text as a snapshot, on the disk.
    bool KeepWholeText() override;

private:
    void Queue(const journal::SRecord& record);
    bool StartFile(std::int64_t nNowSec);
    // Replaces the journal (or starts one) with the whole text as it is now, pending changes
    // included; the old journal stays should that fail.
    bool WriteSnapshot(std::int64_t nNowSec);
    // The magic and the header record.
    std::string HeaderBytes(bool bFileBase, std::uint64_t nHash) const;
    // A journal of the whole text as one snapshot record, with a header that needs no base.
    std::string SnapshotBytes(std::int64_t nNowSec) const;
    // The text's size, the time and the encoding, for the restore list and the restore;
    // returns the size.
    std::uint64_t AppendMark(std::string& bytes, std::int64_t nNowSec) const;
    bool BaseStillOnDisk(std::uint64_t& nHash);
    bool Append(const std::string& bytes);
    bool Fail();
    // Removes the journal file and forgets it; what is pending stays for the next flush.
    void CloseFile();
    // Ends a hash still running on its thread, without waiting for the rest of the file.
    void StopHashing();

    CJournalFolder& m_folder;
    CCrystalTextBuffer& m_buffer;
    std::function<SIdentity()> m_identity;
    std::string m_pending;
    std::string m_extracted; // the inserted text, reused from one keystroke to the next
    std::string m_file;
    int m_fd = -1;
    std::uint64_t m_nFileBytes = 0;
    bool m_bNamesBase = false; // the journal holds changes to a file, not the whole text
    int m_nLastError = 0;
    // The base: the file the text equals when the journal starts.
    std::string m_basePath;
    std::uint64_t m_nBaseSize = 0;
    std::int64_t m_nBaseMtimeNs = 0;
    // A big base is hashed on a thread of its own from the moment it is known, so that the
    // first flush, a keystroke's second later, does not read the whole file on the UI thread.
    struct SBaseHash {
        bool bKnown = false;
        std::uint64_t nHash = 0;
    };
    std::atomic<bool> m_bStopHashing{false}; // outlives the thread: it is waited for first
    std::future<SBaseHash> m_hashing;
    SBaseHash m_baseHash;
    std::uint64_t m_nSnapshotBelow = kSnapshotBelow;
};
