#include "buffer/CCrystalTextBuffer.h"
#include "journal/CDocumentJournal.h"
#include "journal/CJournalFolder.h"
#include "journal/FileIdentity.h"
#include "journal/JournalRecords.h"
#include "journal/JournalRestore.h"
#include "support/BufferText.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override { m_folder = std::make_unique<CJournalFolder>(m_root + "/state/journal"); }

    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::string path = m_root + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    std::vector<std::string> JournalFiles() const
    {
        std::vector<std::string> files;
        if (fs::exists(m_folder->Dir()))
            for (const auto& e : fs::directory_iterator(m_folder->Dir()))
                files.push_back(e.path().string());
        return files;
    }
    static std::string ReadBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // The text a journal file rebuilds.
    static std::pair<SRestoreReport, std::string> Rebuild(const std::string& file, int* pLineEnding = nullptr)
    {
        const int fd = open(file.c_str(), O_RDONLY);
        CCrystalTextBuffer buffer;
        SRestoreReport report = RestoreJournal(fd, buffer);
        close(fd);
        if (pLineEnding)
            *pLineEnding = buffer.LineEnding();
        return {report, report.result == ERestoreResult::Restored ? BufferText(buffer) : std::string()};
    }

    // Random changes of every kind, undo and redo included, with flushes in between; the
    // texts after each flush and the journal's size then.
    struct SFlushPoint {
        std::uint64_t nFileBytes;
        std::string text;
    };
    std::vector<SFlushPoint> RandomSession(CCrystalTextBuffer& buffer, CDocumentJournal& journal, unsigned seed, int nSteps)
    {
        std::mt19937 rng(seed);
        const auto below = [&](int n) { return int(rng() % unsigned(n)); };
        static const char* kPieces[] = {"a", "bc", "\r", "\n", "\r\n", "\xe4\xb8\xad", " ", "\t"};
        const auto randomText = [&] {
            std::string t;
            for (int n = below(6); n > 0; --n)
                t += kPieces[below(8)];
            return t;
        };
        const auto randomPoint = [&] {
            const int y = below(buffer.LineCount());
            return CPoint(below(buffer.LineLength(y) + 1), y);
        };
        std::vector<SFlushPoint> points;
        for (int step = 0; step < nSteps; ++step) {
            int nEndLine = 0, nEndChar = 0;
            CPoint pt;
            switch (below(9)) {
            case 0:
            case 1: {
                const CPoint at = randomPoint();
                buffer.EditInsert(nullptr, at.y, at.x, randomText(), nEndLine, nEndChar);
                break;
            }
            case 2: { // copied lines that hold CR bytes go back as the same lines
                CPoint a = randomPoint(), b = randomPoint();
                if (b.y < a.y || (b.y == a.y && b.x < a.x))
                    std::swap(a, b);
                std::string text;
                buffer.ExtractText(a.y, a.x, b.y, b.x, text);
                const CPoint at = randomPoint();
                buffer.EditInsertLines(nullptr, at.y, at.x, text, buffer.LineBreaksOf(a.y, a.x, b.y), nEndLine, nEndChar);
                break;
            }
            case 3:
            case 4: {
                CPoint a = randomPoint(), b = randomPoint();
                if (b.y < a.y || (b.y == a.y && b.x < a.x))
                    std::swap(a, b);
                buffer.EditDelete(nullptr, a.y, a.x, b.y, b.x);
                break;
            }
            case 5: { // a replace on several spans of one line
                const int y = below(buffer.LineCount());
                if (buffer.LineLength(y) >= 4)
                    buffer.ReplaceSpans(nullptr, {CPoint(0, y), CPoint(2, y)}, 1, "XY", ACT_REPLACE, pt);
                break;
            }
            case 6:
                buffer.UndoGroup(pt);
                break;
            case 7:
                buffer.RedoGroup(pt);
                break;
            default:
                const std::string before = journal.FilePath();
                if (journal.Flush(step)) {
                    if (journal.FilePath() != before)
                        points.clear(); // a journal of its own starts over
                    struct stat st {};
                    const bool bHasFile = !journal.FilePath().empty() && stat(journal.FilePath().c_str(), &st) == 0;
                    points.push_back({bHasFile ? std::uint64_t(st.st_size) : 0, BufferText(buffer)});
                }
            }
        }
        EXPECT_TRUE(journal.Flush(nSteps));
        return points;
    }

    CTempFolder m_dir;
    std::string m_root = m_dir.str();
    std::unique_ptr<CJournalFolder> m_folder;
};

} // namespace

TEST_F(JournalTest, RebuildsTheExactTextOfRandomSessions)
{
    struct SCase {
        const char* name;
        const char* initial; // null: a new, untitled text
        std::uint64_t nSnapshotBelow;
    } cases[] = {
        {"untitled", nullptr, CDocumentJournal::kSnapshotBelow},
        {"small file, from a snapshot", "int a;\r\nab\r\r\nint c;\n", CDocumentJournal::kSnapshotBelow},
        {"big file, from the file itself", "int a;\nab\r\nx\rint c;\n\xe4\xb8\xad\n", 0},
    };
    for (const auto& c : cases) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(std::string(c.name) + " seed " + std::to_string(seed));
            CCrystalTextBuffer buffer;
            std::string path;
            if (c.initial) {
                path = WriteFile("base.c", c.initial);
                ASSERT_TRUE(buffer.LoadTextFile(path));
            } else {
                buffer.StartEmpty();
            }
            CDocumentJournal journal(*m_folder, buffer, [&] { return CDocumentJournal::SIdentity{path, "Brisk1"}; });
            journal.SetSnapshotBelow(c.nSnapshotBelow);
            buffer.SetEditRecorder(&journal);
            journal.Restart(path);
            RandomSession(buffer, journal, seed, 150);
            if (!buffer.IsChanged())
                continue; // undone back to the file: nothing to keep
            ASSERT_FALSE(journal.FilePath().empty());
            int nLineEnding = -1;
            const auto [report, text] = Rebuild(journal.FilePath(), &nLineEnding);
            ASSERT_EQ(report.result, ERestoreResult::Restored);
            EXPECT_FALSE(report.bDamagedTail);
            EXPECT_FALSE(report.bDiskChanged);
            EXPECT_EQ(report.path, path);
            EXPECT_EQ(text, BufferText(buffer));
            EXPECT_EQ(nLineEnding, buffer.LineEnding());
            buffer.SetEditRecorder(nullptr);
        }
    }
}

TEST_F(JournalTest, AJournalCutOrDamagedAnywhereRebuildsASoundRecentState)
{
    CCrystalTextBuffer buffer;
    buffer.StartEmpty();
    CDocumentJournal journal(*m_folder, buffer, [] { return CDocumentJournal::SIdentity{"", "Brisk1"}; });
    buffer.SetEditRecorder(&journal);
    journal.Restart({});
    const auto points = RandomSession(buffer, journal, 99, 400);
    ASSERT_FALSE(journal.FilePath().empty());
    const std::string whole = ReadBytes(journal.FilePath());
    buffer.SetEditRecorder(nullptr);

    std::mt19937 rng(5);
    for (int i = 0; i < 300; ++i) {
        const std::size_t cut = rng() % (whole.size() + 1);
        const std::string file = m_root + "/cut.tjnl";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, cut);
        const auto [report, text] = Rebuild(file);
        std::uint64_t nFlushed = 0;
        const std::string* pFlushedText = nullptr;
        for (const auto& point : points)
            if (point.nFileBytes && point.nFileBytes <= cut) {
                nFlushed = point.nFileBytes;
                pFlushedText = &point.text;
            }
        if (!pFlushedText) {
            // Cut before the first flush had finished: at most the header survives.
            continue;
        }
        ASSERT_EQ(report.result, ERestoreResult::Restored) << "cut at " << cut;
        // Never less than what was flushed before the cut, never a torn record.
        EXPECT_GE(report.nGoodBytes, nFlushed) << "cut at " << cut;
        EXPECT_LE(report.nGoodBytes, cut);
        EXPECT_EQ(report.bDamagedTail, report.nGoodBytes != cut);
        if (nFlushed == cut) {
            EXPECT_EQ(text, *pFlushedText) << "cut at " << cut;
        }
        // What a cut journal gives is exactly what its sound prefix gives.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.substr(0, std::size_t(report.nGoodBytes));
        EXPECT_EQ(Rebuild(file).second, text);

        // A byte changed in place, as a bad sector would change it: the record that holds it
        // is never taken.
        if (cut < whole.size()) {
            std::string damaged = whole;
            damaged[cut] = char(damaged[cut] ^ 0x20);
            std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
            const SRestoreReport damagedReport = Rebuild(file).first;
            if (damagedReport.result == ERestoreResult::Restored) {
                EXPECT_LE(damagedReport.nGoodBytes, cut) << "damaged at " << cut;
            }
        }
    }
    EXPECT_EQ(Rebuild(journal.FilePath()).second, BufferText(buffer));
}

TEST_F(JournalTest, CleanEndsLeaveNoJournal)
{
    const std::string path = WriteFile("a.c", "int main(void) { return 0; }\n");
    CCrystalTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadTextFile(path));
    int nEndLine = 0, nEndChar = 0;
    {
        CDocumentJournal journal(*m_folder, buffer, [&] { return CDocumentJournal::SIdentity{path, "a.c"}; });
        buffer.SetEditRecorder(&journal);
        journal.Restart(path);
        buffer.EditInsert(nullptr, 0, 0, "// x\r\n", nEndLine, nEndChar);
        ASSERT_TRUE(journal.Flush(1));
        EXPECT_EQ(JournalFiles().size(), 1u);

        // A save starts over from the saved file.
        ASSERT_TRUE(buffer.SaveTextFile(path));
        journal.Restart(path);
        EXPECT_TRUE(JournalFiles().empty());

        // Undone back to the file: nothing at risk, nothing kept.
        buffer.EditInsert(nullptr, 0, 0, "y", nEndLine, nEndChar);
        ASSERT_TRUE(journal.Flush(2));
        EXPECT_EQ(JournalFiles().size(), 1u);
        CPoint pt;
        buffer.UndoGroup(pt);
        buffer.EditInsert(nullptr, 0, 0, "z", nEndLine, nEndChar);
        buffer.EditDelete(nullptr, 0, 0, 0, 1);
        buffer.UndoGroup(pt);
        buffer.UndoGroup(pt);
        ASSERT_FALSE(buffer.IsChanged());
        ASSERT_TRUE(journal.Flush(3));
        EXPECT_TRUE(JournalFiles().empty());

        buffer.EditInsert(nullptr, 0, 0, "w", nEndLine, nEndChar);
        ASSERT_TRUE(journal.Flush(4));
        EXPECT_EQ(JournalFiles().size(), 1u);
        buffer.SetEditRecorder(nullptr);
    } // closing the document, saved or not
    EXPECT_TRUE(JournalFiles().empty());
}

TEST_F(JournalTest, OrphansAreOnlyTheJournalsNoOneHolds)
{
    CCrystalTextBuffer held, left;
    held.StartEmpty();
    left.StartEmpty();
    CDocumentJournal heldJournal(*m_folder, held, [] { return CDocumentJournal::SIdentity{"", "Brisk1"}; });
    held.SetEditRecorder(&heldJournal);
    int nEndLine = 0, nEndChar = 0;
    held.EditInsert(nullptr, 0, 0, "mine", nEndLine, nEndChar);
    ASSERT_TRUE(heldJournal.Flush(1));

    // A run that died: its journal stays on disk, and its lock went with its process.
    const std::string path = WriteFile("b.c", "old\n");
    pid_t child = fork();
    if (child == 0) {
        CJournalFolder folder(m_folder->Dir());
        CCrystalTextBuffer buffer;
        buffer.LoadTextFile(path);
        auto* journal = new CDocumentJournal(folder, buffer, [&] { return CDocumentJournal::SIdentity{path, "b.c"}; });
        buffer.SetEditRecorder(journal);
        journal->Restart(path);
        buffer.EditInsert(nullptr, 0, 3, " and new", nEndLine, nEndChar);
        journal->Flush(2);
        _exit(0); // no destructor runs, as in a crash
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(JournalFiles().size(), 2u);

    // Another running instance sees only the dead run's journal.
    CJournalFolder other(m_folder->Dir());
    auto orphans = other.ClaimOrphans();
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].path, path);
    EXPECT_EQ(orphans[0].nTextBytes, 11u);
    // ...and while it holds it, a third sees nothing.
    CJournalFolder third(m_folder->Dir());
    EXPECT_TRUE(third.ClaimOrphans().empty());

    const auto [report, text] = Rebuild(orphans[0].file);
    EXPECT_EQ(text, "old and new\n");
    CJournalFolder::Discard(orphans[0]);
    EXPECT_EQ(JournalFiles().size(), 1u);
    held.SetEditRecorder(nullptr);
}

TEST_F(JournalTest, TheRestoreSaysWhenTheFileChangedOrCannotServeAsBase)
{
    const std::string small = WriteFile("small.c", "a\n");
    const std::string big = WriteFile("big.c", "b\n");
    std::vector<std::string> files;
    for (const auto& [path, nSnapshotBelow] : {std::pair{small, CDocumentJournal::kSnapshotBelow}, std::pair{big, std::uint64_t(0)}}) {
        CCrystalTextBuffer buffer;
        ASSERT_TRUE(buffer.LoadTextFile(path));
        CDocumentJournal journal(*m_folder, buffer, [p = path] { return CDocumentJournal::SIdentity{p, ""}; });
        journal.SetSnapshotBelow(nSnapshotBelow);
        buffer.SetEditRecorder(&journal);
        journal.Restart(path);
        int nEndLine = 0, nEndChar = 0;
        buffer.EditInsert(nullptr, 0, 0, "typed ", nEndLine, nEndChar);
        ASSERT_TRUE(journal.Flush(1));
        const std::string copy = m_root + "/" + std::to_string(files.size()) + ".tjnl";
        fs::copy_file(journal.FilePath(), copy);
        files.push_back(copy);
        buffer.SetEditRecorder(nullptr);
    }
    WriteFile("small.c", "changed elsewhere\n");
    WriteFile("big.c", "changed elsewhere\n");

    const auto [smallReport, smallText] = Rebuild(files[0]);
    EXPECT_EQ(smallReport.result, ERestoreResult::Restored);
    EXPECT_TRUE(smallReport.bDiskChanged);
    EXPECT_EQ(smallText, "typed a\n");

    const auto [bigReport, bigText] = Rebuild(files[1]);
    EXPECT_EQ(bigReport.result, ERestoreResult::BaseChanged);
}

// A base file is hashed a piece at a time; the value must be the one of its whole bytes,
// which journals already on disk hold.
TEST_F(JournalTest, AFileHashedInPiecesHasTheHashOfItsBytes)
{
    EXPECT_EQ(journal::HashBytes(""), 0xf7e27beadf4196a5ull);
    EXPECT_EQ(journal::HashBytes("int main(void) { return 0; }\n"), 0xdb2fea703ab285bdull);
    EXPECT_EQ(journal::HashBytes("int main(void) { return 0; }\n", 3), 0x52a80cc9617af6c4ull);

    std::mt19937 random(7);
    const std::size_t kMiB = std::size_t(1) << 20;
    for (const std::size_t nSize : {std::size_t(0), std::size_t(7), std::size_t(8), kMiB - 1, kMiB, kMiB + 9, 3 * kMiB + 5}) {
        std::string bytes(nSize, '\0');
        for (char& c : bytes)
            c = char(random());
        const std::string path = WriteFile("hashed.bin", bytes);
        std::uint64_t nHash = 0;
        ASSERT_TRUE(HashFile(path, nHash)) << nSize;
        EXPECT_EQ(nHash, journal::HashBytes(bytes)) << nSize;
    }
    std::uint64_t nHash = 0;
    EXPECT_FALSE(HashFile(m_root + "/missing.c", nHash));
    EXPECT_FALSE(HashFile(m_root, nHash));
    // A hash given up, as when its document closes or is saved again, gives no value.
    const std::atomic<bool> stop{true};
    EXPECT_FALSE(HashFile(WriteFile("given-up.c", "int x;\n"), nHash, &stop));
}

// A big base is hashed on a thread of its own; when its document closes or is saved again
// meanwhile, the hash is given up at its next piece instead of read to the end.
TEST_F(JournalTest, ClosingOrSavingGivesUpTheBaseHashStillRunning)
{
    // A sparse file: big to read, nothing on disk.
    const std::string big = m_root + "/big.c";
    const std::uint64_t nBig = std::uint64_t(1) << 30;
    {
        const int fd = open(big.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, off_t(nBig)), 0);
        close(fd);
    }
    const std::string small = WriteFile("small.c", "int x;\n");
    // The bytes this process has read, its threads included.
    const auto bytesRead = [] {
        std::ifstream io("/proc/self/io");
        for (std::string line; std::getline(io, line);)
            if (line.rfind("rchar:", 0) == 0)
                return std::stoull(line.substr(6));
        return 0ull;
    };
    struct Case {
        const char* name;
        std::function<void(std::unique_ptr<CDocumentJournal>&)> end;
    };
    const Case cases[] = {
        {"closed", [](std::unique_ptr<CDocumentJournal>& journal) { journal.reset(); }},
        {"saved again", [&](std::unique_ptr<CDocumentJournal>& journal) { journal->Restart(small); }},
    };
    for (const Case& c : cases) {
        CCrystalTextBuffer buffer;
        buffer.StartEmpty();
        auto journal = std::make_unique<CDocumentJournal>(*m_folder, buffer, [&] {
            return CDocumentJournal::SIdentity{big, "big.c"};
        });
        const unsigned long long nBefore = bytesRead();
        journal->Restart(big);
        c.end(journal);
        EXPECT_LT(bytesRead() - nBefore, nBig / 2) << c.name;
    }
}

// The hash of a big base runs beside the open document, which holds the text already: it
// must not hold the whole file in memory too.
TEST_F(JournalTest, HashingABigFileTakesLittleMemory)
{
    const std::string path = m_root + "/big.c";
    {
        std::ofstream out(path, std::ios::binary);
        const std::string piece(std::size_t(1) << 20, 'x');
        for (int i = 0; i < 96; ++i)
            out << piece;
    }
    const auto peakKb = [] {
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0)
                return std::atol(line.c_str() + 6);
        return -1L;
    };
    // The peak starts again from what is resident now.
    if (!(std::ofstream("/proc/self/clear_refs") << "5"))
        GTEST_SKIP() << "the peak memory cannot be reset here";
    const long nBefore = peakKb();
    std::uint64_t nHash = 0;
    ASSERT_TRUE(HashFile(path, nHash));
    EXPECT_LT(peakKb() - nBefore, 16 * 1024);
}

TEST_F(JournalTest, AFullDiskIsReportedAndEditingGoesOn)
{
    CCrystalTextBuffer buffer;
    buffer.StartEmpty();
    CDocumentJournal journal(*m_folder, buffer, [] { return CDocumentJournal::SIdentity{"", "Brisk1"}; });
    buffer.SetEditRecorder(&journal);
    int nFailures = 0;
    m_folder->onWriteFailed = [&](int) { ++nFailures; };
    int nEndLine = 0, nEndChar = 0;
    buffer.EditInsert(nullptr, 0, 0, "first", nEndLine, nEndChar);
    ASSERT_TRUE(journal.Flush(1));

    // The file-size limit stands in for a full disk: writes past it fail.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = old;
    tight.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &tight);
    buffer.EditInsert(nullptr, 0, 5, std::string(300, 'x'), nEndLine, nEndChar);
    EXPECT_FALSE(journal.Flush(2));
    EXPECT_EQ(nFailures, 1);
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, SIG_DFL);

    // Nothing was lost: the next flush writes it all, after the last sound record.
    buffer.EditInsert(nullptr, 0, 0, ">", nEndLine, nEndChar);
    ASSERT_TRUE(journal.Flush(3));
    const auto [report, text] = Rebuild(journal.FilePath());
    EXPECT_FALSE(report.bDamagedTail);
    EXPECT_EQ(text, BufferText(buffer));
    buffer.SetEditRecorder(nullptr);
}

TEST_F(JournalTest, TheEncodingToSaveInIsRestoredToo)
{
    const std::string path = WriteFile("gbk.c", "int a;\n");
    CCrystalTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadTextFile(path));
    CDocumentJournal journal(*m_folder, buffer, [&] { return CDocumentJournal::SIdentity{path, "gbk.c"}; });
    buffer.SetEditRecorder(&journal);
    journal.Restart(path);
    CPoint ptBad;
    ASSERT_TRUE(buffer.ConvertEncoding(nullptr, ENC_GB18030, CPoint(), ptBad));
    ASSERT_TRUE(journal.Flush(1));
    const int fd = open(journal.FilePath().c_str(), O_RDONLY);
    CCrystalTextBuffer restored;
    EXPECT_EQ(RestoreJournal(fd, restored).result, ERestoreResult::Restored);
    close(fd);
    EXPECT_EQ(restored.Encoding(), ENC_GB18030);
    buffer.SetEditRecorder(nullptr);
}

namespace {

// Passes every call on to the journal; once the journal has kept the whole text before an
// in-place rewrite, lowers the file-size limit so that the rewrite is killed half way.
class CKillAfterKeeping final : public CEditRecorder {
public:
    CKillAfterKeeping(CDocumentJournal& journal, rlim_t nLimit) : m_journal(journal), m_nLimit(nLimit) {}
    void Inserted(const CCrystalTextBuffer& b, CPoint s, CPoint e) override { m_journal.Inserted(b, s, e); }
    void Deleted(CPoint s, CPoint e) override { m_journal.Deleted(s, e); }
    void LineReplaced(int n, std::string_view t) override { m_journal.LineReplaced(n, t); }
    void EncodingChanged(int n) override { m_journal.EncodingChanged(n); }
    bool KeepWholeText() override
    {
        const bool bKept = m_journal.KeepWholeText();
        const rlimit lim{m_nLimit, m_nLimit};
        setrlimit(RLIMIT_FSIZE, &lim);
        return bKept;
    }

private:
    CDocumentJournal& m_journal;
    rlim_t m_nLimit;
};

} // namespace

// A file rewritten in place (it has a second name, or its folder cannot be written) and
// killed half way is torn; the whole new text is then in a journal that the next start
// offers, also for a text whose journal held only changes to the file, and nothing else is
// left beside the file.
TEST_F(JournalTest, AnInPlaceSaveKilledHalfWayLeavesTheNewTextToRestore)
{
    const struct {
        const char* pszName;
        bool bLockedFolder;
    } cases[] = {{"hard link", false}, {"folder that cannot be written", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string folder = m_root + "/files-" + (c.bLockedFolder ? "locked" : "linked");
        fs::create_directory(folder);
        const std::string path = folder + "/big.c";
        std::string old;
        for (int i = 0; i < 4096; ++i)
            old += std::string(1000, char('a' + i % 26)) + "\n";
        std::ofstream(path, std::ios::binary) << old;
        if (c.bLockedFolder) {
            chmod(m_root.c_str(), 0777);
            chmod(path.c_str(), 0666);
            chmod(folder.c_str(), 0555);
        } else {
            fs::create_hard_link(path, folder + "/other-name.c");
        }
        // The new text is the old shifted by one byte: any tear shows.
        const std::string expected = "n" + old.substr(0, old.size() - 1);
        const pid_t child = fork();
        if (child == 0) {
            if (c.bLockedFolder && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(100);
            const rlimit none{0, 0};
            setrlimit(RLIMIT_CORE, &none);
            CJournalFolder journals((c.bLockedFolder ? m_root + "/user-journal" : m_folder->Dir()));
            CCrystalTextBuffer buffer;
            if (!buffer.LoadTextFile(path))
                _exit(101);
            auto* journal = new CDocumentJournal(journals, buffer, [&] { return CDocumentJournal::SIdentity{path, "big.c"}; });
            journal->SetSnapshotBelow(1); // a big file: the journal holds only its changes
            journal->Restart(path);
            auto* killer = new CKillAfterKeeping(*journal, rlim_t(old.size() / 2));
            buffer.SetEditRecorder(killer);
            int nEndLine = 0, nEndChar = 0;
            buffer.EditInsert(nullptr, 0, 0, "n", nEndLine, nEndChar);
            const int nLast = buffer.LineCount() - 1;
            buffer.EditDelete(nullptr, nLast - 1, buffer.LineLength(nLast - 1), nLast, 0);
            if (!journal->Flush(1))
                _exit(102);
            buffer.SaveTextFile(path);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        chmod(folder.c_str(), 0755);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
        EXPECT_NE(ReadBytes(path), expected);

        CJournalFolder next((c.bLockedFolder ? m_root + "/user-journal" : m_folder->Dir()));
        auto orphans = next.ClaimOrphans();
        ASSERT_EQ(orphans.size(), 1u);
        EXPECT_EQ(orphans[0].path, path);
        const auto [report, text] = Rebuild(orphans[0].file);
        EXPECT_EQ(report.result, ERestoreResult::Restored);
        EXPECT_TRUE(text == expected);
        for (auto& orphan : orphans)
            CJournalFolder::Discard(orphan);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(folder))
            left.push_back(e.path().filename().string());
        std::sort(left.begin(), left.end());
        const std::vector<std::string> names = c.bLockedFolder ? std::vector<std::string>{"big.c"}
                                                               : std::vector<std::string>{"big.c", "other-name.c"};
        EXPECT_EQ(left, names);
    }
}

// A session's first journal has its name from its first write: a kill while that write is
// under way leaves the records before the cut for the next start. Replacements a killed run
// never renamed into place are removed.
TEST_F(JournalTest, AFirstJournalKilledWhileWrittenIsOfferedAndLeftoversGo)
{
    const pid_t child = fork();
    if (child == 0) {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        CJournalFolder journals(m_folder->Dir());
        CCrystalTextBuffer buffer;
        buffer.StartEmpty();
        auto* journal = new CDocumentJournal(journals, buffer, [] { return CDocumentJournal::SIdentity{"", "Brisk1"}; });
        buffer.SetEditRecorder(journal);
        int nEndLine = 0, nEndChar = 0;
        buffer.EditInsert(nullptr, 0, 0, "typed first\n", nEndLine, nEndChar);
        buffer.EditInsert(nullptr, 1, 0, std::string(1 << 20, 'x'), nEndLine, nEndChar);
        const rlimit lim{512 << 10, 512 << 10};
        setrlimit(RLIMIT_FSIZE, &lim);
        journal->Flush(1); // the second record passes the limit
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    // What an earlier run's replacement left, and what one of ours still holds.
    const std::string leftover = m_folder->Dir() + "/.99999-1.new";
    std::ofstream(leftover) << "TARNJNL1 cut";
    CJournalFolder mine(m_folder->Dir());
    std::string held;
    const int fdHeld = mine.CreateTemp(held);
    ASSERT_GE(fdHeld, 0);

    CJournalFolder next(m_folder->Dir());
    auto orphans = next.ClaimOrphans();
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0].title, "Brisk1");
    const auto [report, text] = Rebuild(orphans[0].file);
    EXPECT_EQ(text, "typed first\n");
    EXPECT_TRUE(report.bDamagedTail);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(held));
    close(fdHeld);
    for (auto& orphan : orphans)
        CJournalFolder::Discard(orphan);
}
