#include "BufferTestSupport.h"

#include <sys/resource.h>
#include <sys/xattr.h>
#include <cstring>
#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <csignal>
#include <functional>
#include <random>
#include <unistd.h>

namespace {

using Strings = std::vector<std::string>;

std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Runs fn as an ordinary user when the tests run as root (root may read and write any file,
// so permission cases would prove nothing); returns fn's result.
int AsOrdinaryUser(const std::function<int()>& fn)
{
    if (::geteuid() != 0)
        return fn();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

std::string Block(char ch, std::size_t n)
{
    return std::string(n, ch);
}

struct SLoadCase {
    const char* pszName;
    std::string bytes;
    int nMode;
    Strings lines;
};

TEST(BufferFile, DetectsTheLineEndingAndSplitsOnlyOnIt)
{
    const std::string a32767 = Block('a', 32767);
    const SLoadCase cases[] = {
        {"empty", "", EOL_DOS, {""}},
        {"dos", "a\r\nb", EOL_DOS, {"a", "b"}},
        {"unix", "a\n\rb", EOL_UNIX, {"a", "b"}},
        {"mac", "a\nb", EOL_MAC, {"a", "b"}},
        {"final break", "a\r\nb\r\n", EOL_DOS, {"a", "b", ""}},
        {"no break", "abc", EOL_DOS, {"abc"}},
        {"dos keeps lone lf and cr", "a\r\nb\nc\rd\r\n", EOL_DOS, {"a", "b\nc\rd", ""}},
        {"dos cr cr lf stays", "x\r\na\r\r\nb", EOL_DOS, {"x", "a\r\r\nb"}},
        {"dos cr cr cr lf ends", "x\r\na\r\r\r\nb", EOL_DOS, {"x", "a\r\r", "b"}},
        {"mac keeps cr before lf", "a\nb\r\nc", EOL_MAC, {"a", "b\r", "c"}},
        {"unix lf lf cr stays", "a\n\rb\n\n\rc", EOL_UNIX, {"a", "b\n\n\rc"}},
        {"unix lf lf lf cr ends", "a\n\rb\n\n\n\rc", EOL_UNIX, {"a", "b\n\n", "c"}},
        {"unix empty lines", "\n\r\n\r", EOL_UNIX, {"", "", ""}},
        {"no lf in first block", Block('a', 32768) + "\nb", EOL_DOS, {Block('a', 32768) + "\nb"}},
        {"lf ends the block", a32767 + "\n\rb", EOL_MAC, {a32767, "\rb"}},
        {"lf cr inside the block", Block('a', 32766) + "\n\rb", EOL_UNIX, {Block('a', 32766), "b"}},
        {"cr lf across the block end", a32767 + "\r\nb", EOL_DOS, {a32767, "b"}},
        {"zero bytes survive", std::string("a\0b\r\n\0", 6), EOL_DOS, {std::string("a\0b", 3), std::string(1, '\0')}},
    };
    CTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CTestBuffer buffer;
        CFakeView view;
        buffer.AttachView(&view);
        const std::string path = dir.Path("in.txt");
        WriteBytes(path, c.bytes);
        ASSERT_TRUE(buffer.LoadTextFile(path));
        EXPECT_EQ(buffer.LineEnding(), c.nMode);
        EXPECT_EQ(Lines(buffer), c.lines);
        EXPECT_FALSE(buffer.IsChanged());
        EXPECT_FALSE(buffer.IsReadOnly());
        ASSERT_EQ(view.notices.size(), 1u);
        EXPECT_EQ(view.notices[0].dwFlags, UPD_EVERYTHING);
        EXPECT_EQ(view.notices[0].nLine, -1);

        // Unchanged, it goes back out byte for byte.
        const std::string out = dir.Path("out.txt");
        ASSERT_TRUE(buffer.SaveTextFile(out));
        EXPECT_TRUE(ReadBytes(out) == c.bytes);
    }
}

// The lines as a matcher that walks byte by byte and restarts after a mismatch finds them:
// after a separator's first byte that is not followed by its second, matching goes on past
// both.
Strings SplitByteByByte(const std::string& bytes, int nMode)
{
    const char chFirst = nMode == EOL_UNIX ? '\n' : '\r';
    const char chSecond = nMode == EOL_UNIX ? '\r' : '\n';
    Strings lines;
    std::size_t nStart = 0;
    for (std::size_t i = 0; i < bytes.size();) {
        if (nMode == EOL_MAC ? bytes[i] == '\n' : bytes[i] == chFirst && i + 1 < bytes.size() && bytes[i + 1] == chSecond) {
            lines.push_back(bytes.substr(nStart, i - nStart));
            i += nMode == EOL_MAC ? 1 : 2;
            nStart = i;
        } else {
            i += nMode != EOL_MAC && bytes[i] == chFirst ? 2 : 1;
        }
    }
    lines.push_back(bytes.substr(std::min(nStart, bytes.size())));
    return lines;
}

// Files far larger than any piece the load reads at a time, of short lines full of runs of
// CR and LF and of multi-byte characters, so that every kind of sequence is cut somewhere.
TEST(BufferFile, LargeFilesSplitAndDecodeAsIfReadWhole)
{
    const std::string kUtf8Zhong = "\xE4\xB8\xAD", kGbZhong = "\xD6\xD0";
    struct SCase {
        const char* pszName;
        std::string head;
        int nMode;
        std::string zhong; // the character the text is full of, in the file's encoding
        std::string tail;
        int nEncoding;
    };
    const SCase cases[] = {
        {"dos, utf-8 with a mark", std::string(kUtf8Bom) + "x\r\n", EOL_DOS, kUtf8Zhong, "", ENC_UTF8_BOM},
        {"unix, utf-8", "x\n\r", EOL_UNIX, kUtf8Zhong, "", ENC_UTF8},
        {"mac, one bad byte at the end", "x\ny", EOL_MAC, kUtf8Zhong, "\xFF", ENC_BYTES},
        {"dos, gb18030", "x\r\n", EOL_DOS, kGbZhong, "", ENC_GB18030},
    };
    CTempDir dir;
    std::mt19937 rng(11);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string pieces[] = {"abcdefghij", "klm", c.zhong, c.zhong + c.zhong, "\t ", "\r", "\n", "\r"};
        std::string bytes = c.head;
        while (bytes.size() < (std::size_t(600) << 10))
            bytes += pieces[rng() % std::size(pieces)];
        bytes += c.tail;
        Strings expected = SplitByteByByte(bytes, c.nMode);
        if (c.nEncoding == ENC_UTF8_BOM)
            expected[0].erase(0, kUtf8Bom.size());
        for (std::string& line : expected)
            for (std::size_t at; c.nEncoding == ENC_GB18030 && (at = line.find(kGbZhong)) != std::string::npos;)
                line.replace(at, kGbZhong.size(), kUtf8Zhong);

        const std::string path = dir.Path("big.c");
        WriteBytes(path, bytes);
        CCrystalTextBuffer buffer;
        ASSERT_TRUE(buffer.LoadTextFile(path));
        EXPECT_EQ(buffer.LineEnding(), c.nMode);
        EXPECT_EQ(buffer.Encoding(), c.nEncoding);
        EXPECT_TRUE(Lines(buffer) == expected);
        ASSERT_TRUE(buffer.SaveTextFile(dir.Path("out.c")));
        EXPECT_TRUE(ReadBytes(dir.Path("out.c")) == bytes);
    }
}

// Only regular files load: a device never ends and a FIFO waits for a writer. A failed load
// keeps the text and says why, with the reason the system gave.
TEST(BufferFile, OnlyRegularFilesLoadAndAFailureKeepsTheReason)
{
    CTempDir dir;
    CTestBuffer buffer;
    LoadLines(buffer, dir, {"kept"});
    const std::string fifo = dir.Path("pipe.c");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Sparse: larger than the machine's memory without taking any disk.
    const std::string huge = dir.Path("huge.c");
    const std::uint64_t nMemory = std::uint64_t(::sysconf(_SC_PHYS_PAGES)) * std::uint64_t(::sysconf(_SC_PAGESIZE));
    const bool bHuge = ::truncate((WriteBytes(huge, ""), huge.c_str()), off_t(nMemory + (nMemory >> 2))) == 0;

    struct SCase {
        std::string path;
        EFileFailure kind;
        int nErrno;
    };
    std::vector<SCase> cases = {
        {dir.Path("missing.c"), EFileFailure::System, ENOENT},
        {dir.Path("loaded.txt/x.c"), EFileFailure::System, ENOTDIR},
        {dir.Folder().string(), EFileFailure::NotRegular, 0},
        {"/dev/zero", EFileFailure::NotRegular, 0},
        {fifo, EFileFailure::NotRegular, 0},
        {"/proc/self/mem", EFileFailure::System, EIO}, // regular, but reading it fails
    };
    if (bHuge)
        cases.push_back({huge, EFileFailure::NoMemory, 0});
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(buffer.LoadTextFile(c.path));
        EXPECT_EQ(buffer.LastFileFailure().kind, c.kind);
        EXPECT_EQ(buffer.LastFileFailure().nErrno, c.nErrno);
        EXPECT_EQ(Lines(buffer), (Strings{"kept"}));
    }
    ASSERT_TRUE(buffer.LoadTextFile(dir.Path("loaded.txt")));
    EXPECT_EQ(buffer.LastFileFailure().kind, EFileFailure::None);
}

TEST(BufferFile, BadInputFailsOrComesBackUnchanged)
{
    CTempDir dir;
    CTestBuffer buffer;
    std::string binary;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b)
            binary += char(b);
    binary += std::string("\r\r\n\n\r\0\0\n", 8);
    const std::string mixed = "one\rtwo\nthree\r\n\n\rfour\r\r\n\n";
    for (const std::string& bytes : {binary, mixed}) {
        const std::string path = dir.Path("odd.bin");
        WriteBytes(path, bytes);
        ASSERT_TRUE(buffer.LoadTextFile(path));
        ASSERT_TRUE(buffer.SaveTextFile(dir.Path("odd.out")));
        EXPECT_TRUE(ReadBytes(dir.Path("odd.out")) == bytes);
    }

    // Permissions are only meaningful for an ordinary user.
    const std::string secret = dir.Path("secret.c");
    WriteBytes(secret, "x");
    ::chmod(secret.c_str(), 0600);
    ::chmod(dir.Folder().c_str(), 0755);
    EXPECT_EQ(AsOrdinaryUser([&] {
                  CCrystalTextBuffer other;
                  return other.LoadTextFile(secret) ? 1 : 0;
              }),
              0);
}

TEST(BufferFile, AFileTheUserCannotWriteLoadsReadOnly)
{
    CTempDir dir;
    ::chmod(dir.Folder().c_str(), 0755);
    const std::string path = dir.Path("locked.c");
    WriteBytes(path, "int x;\r\n");
    ::chmod(path.c_str(), 0444);
    EXPECT_EQ(AsOrdinaryUser([&] {
                  CCrystalTextBuffer buffer;
                  if (!buffer.LoadTextFile(path))
                      return 2;
                  int nEndLine, nEndChar;
                  const bool bRefused = !buffer.EditInsert(nullptr, 0, 0, "y", nEndLine, nEndChar, ACT_TYPING);
                  return buffer.IsReadOnly() && bRefused && !buffer.IsChanged() ? 0 : 1;
              }),
              0);

    ::chmod(path.c_str(), 0644);
    CCrystalTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadTextFile(path));
    EXPECT_EQ(buffer.IsReadOnly(), ::access(path.c_str(), W_OK) != 0);
}

TEST(BufferFile, SaveWritesTheModesSeparatorAndMarksSaved)
{
    CTempDir dir;
    struct SCase {
        const char* pszIn;
        const char* pszOut; // after typing "x" at the start
    } const cases[] = {
        {"a\r\nb", "xa\r\nb"},
        {"a\n\rb\n\r", "xa\n\rb\n\r"},
        {"a\nb", "xa\nb"},
    };
    for (const auto& c : cases) {
        CTestBuffer buffer;
        const std::string path = dir.Path("s.c");
        WriteBytes(path, c.pszIn);
        ASSERT_TRUE(buffer.LoadTextFile(path));
        int nEndLine, nEndChar;
        ASSERT_TRUE(buffer.EditInsert(nullptr, 0, 0, "x", nEndLine, nEndChar, ACT_TYPING));
        ASSERT_TRUE(buffer.IsChanged());
        ASSERT_TRUE(buffer.SaveTextFile(path));
        EXPECT_EQ(ReadBytes(path), c.pszOut);
        EXPECT_FALSE(buffer.IsChanged());
        EXPECT_EQ(buffer.SavedPos(), buffer.HistoryPos());
    }

    // A new text is written with DOS breaks.
    CTestBuffer buffer;
    ASSERT_TRUE(buffer.StartEmpty());
    int nEndLine, nEndChar;
    ASSERT_TRUE(buffer.EditInsert(nullptr, 0, 0, "a\rb\nc\r\n", nEndLine, nEndChar, ACT_PASTE));
    ASSERT_TRUE(buffer.SaveTextFile(dir.Path("new.c")));
    EXPECT_EQ(ReadBytes(dir.Path("new.c")), "a\r\nb\nc\r\n");
}

// Saving sends unedited stretches of the loaded file out as they lie in memory and copies
// the rest; whatever mix of the two, the file must hold exactly the buffer's lines.
TEST(BufferFile, SaveOfAMixOfEditedAndUntouchedLinesIsExact)
{
    CTempDir dir;
    const struct {
        int nMode;
        std::string sep;
    } modes[] = {{EOL_DOS, "\r\n"}, {EOL_UNIX, "\n\r"}, {EOL_MAC, "\n"}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.nMode);
        std::string bytes;
        for (int i = 0; i < 6000; ++i) {
            bytes += std::string(std::size_t(i * 37 % 700 % (i % 5 == 0 ? 1 : 700)), char('a' + i % 26));
            bytes += m.sep;
        }
        bytes += std::string(std::size_t(9) << 20, 'L'); // longer than one write batch
        bytes += m.sep + "tail";
        const std::string path = dir.Path("mix.c");
        WriteBytes(path, bytes);
        CCrystalTextBuffer buffer;
        ASSERT_TRUE(buffer.LoadTextFile(path));
        ASSERT_EQ(buffer.LineEnding(), m.nMode);

        int l = 0, c = 0;
        for (int i = 1; i < 3000; i += 7)
            ASSERT_TRUE(buffer.EditInsert(nullptr, i, 0, "x", l, c));
        for (int i = 3; i < 3000; i += 11)
            ASSERT_TRUE(buffer.EditDelete(nullptr, i, 0, i, buffer.LineLength(i) / 2));
        for (int i = 2; i < 3000; i += 13)
            ASSERT_TRUE(buffer.EditDelete(nullptr, i, buffer.LineLength(i) / 3, i, buffer.LineLength(i)));
        ASSERT_TRUE(buffer.EditDelete(nullptr, 3101, 2, 3102, 0)); // join two lines
        ASSERT_TRUE(buffer.EditDelete(nullptr, 3200, 0, 3300, 0)); // drop a hundred lines
        ASSERT_TRUE(buffer.EditInsert(nullptr, 3501, 4, "\r\n", l, c)); // split a line
        std::string many; // thousands of short new lines, more pieces than one write takes
        for (int i = 0; i < 3000; ++i)
            many += "n" + std::to_string(i) + "\r\n";
        ASSERT_TRUE(buffer.EditInsert(nullptr, 4000, 0, many, l, c));

        std::string expected;
        for (int i = 0; i < buffer.LineCount(); ++i) {
            if (i > 0)
                expected += m.sep;
            expected += buffer.LineView(i);
        }
        ASSERT_TRUE(buffer.SaveTextFile(dir.Path("out.c")));
        EXPECT_TRUE(ReadBytes(dir.Path("out.c")) == expected);
        ASSERT_TRUE(buffer.SaveTextFile(path)); // over the file it was loaded from
        EXPECT_TRUE(ReadBytes(path) == expected);
    }
}

TEST(BufferFile, SaveKeepsPermissionsAndLeavesNoTemporaryFile)
{
    CTempDir dir;
    const std::string path = dir.Path("perm.c");
    WriteBytes(path, "old");
    ::chmod(path.c_str(), 0640);
    CCrystalTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadTextFile(path));
    ASSERT_TRUE(buffer.SaveTextFile(path));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    const mode_t mask = ::umask(022);
    ASSERT_TRUE(buffer.SaveTextFile(dir.Path("fresh.c")));
    ::umask(mask);
    ASSERT_EQ(::stat(dir.Path("fresh.c").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    EXPECT_EQ(FolderEntries(dir.Folder()), (Strings{"fresh.c", "perm.c"}));
}

TEST(BufferFile, FailedSaveLeavesTheTargetUntouched)
{
    CTempDir dir;
    CTestBuffer buffer;
    LoadLines(buffer, dir, {"new text"});
    std::filesystem::remove(dir.Path("loaded.txt"));
    int nEndLine, nEndChar;
    ASSERT_TRUE(buffer.EditInsert(nullptr, 0, 0, "!", nEndLine, nEndChar, ACT_TYPING));

    // No such folder; a folder in the target's place (the rename fails).
    EXPECT_FALSE(buffer.SaveTextFile(dir.Path("nowhere/x.c")));
    EXPECT_EQ(buffer.LastFileFailure().nErrno, ENOENT);
    std::filesystem::create_directory(dir.Path("taken"));
    EXPECT_FALSE(buffer.SaveTextFile(dir.Path("taken")));
    EXPECT_EQ(buffer.LastFileFailure().nErrno, EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path("taken")));
    EXPECT_TRUE(buffer.IsChanged());
    EXPECT_EQ(buffer.SavedPos(), 0);
    EXPECT_EQ(FolderEntries(dir.Folder()), (Strings{"taken"}));

    // A write that fails half way (file size limit): the old file stays whole.
    const std::string target = dir.Path("big.c");
    const std::string old(3000, 'o');
    WriteBytes(target, old);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        CCrystalTextBuffer big;
        big.StartEmpty();
        int l, c;
        big.RawInsert(nullptr, 0, 0, std::string(100000, 'n'), l, c);
        ::_exit(big.SaveTextFile(target) ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(target), old);
    EXPECT_EQ(FolderEntries(dir.Folder()), (Strings{"big.c", "taken"}));
}

TEST(BufferFile, PathsWithAwkwardCharacters)
{
    CTempDir dir;
    const std::string path = dir.Path("a b 'q' \"d\" & $HOME; 中文 (1).c");
    WriteBytes(path, "int main() {}\r\n");
    CCrystalTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadTextFile(path));
    int nEndLine, nEndChar;
    ASSERT_TRUE(buffer.EditInsert(nullptr, 1, 0, "// 注释", nEndLine, nEndChar, ACT_TYPING));
    ASSERT_TRUE(buffer.SaveTextFile(path));
    EXPECT_EQ(ReadBytes(path), "int main() {}\r\n// 注释");
    EXPECT_EQ(FolderEntries(dir.Folder()).size(), 1u);
}

TEST(BufferFile, SavingThroughALinkReplacesTheFileItNames)
{
    CTempDir dir;
    const std::string real = dir.Path("real.c");
    const std::string link = dir.Path("link.c");
    WriteBytes(real, "old");
    std::filesystem::create_symlink(real, link);
    CCrystalTextBuffer buffer;
    ASSERT_TRUE(buffer.LoadTextFile(link));
    int nEndLine, nEndChar;
    ASSERT_TRUE(buffer.EditInsert(nullptr, 0, 3, "er", nEndLine, nEndChar, ACT_TYPING));
    ASSERT_TRUE(buffer.SaveTextFile(link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(real), "older");

    // A link to a file not there yet (relative, through another link) makes that file.
    std::filesystem::create_directory(dir.Path("sub"));
    std::filesystem::create_symlink("sub/new.c", dir.Path("dangling.c"));
    std::filesystem::create_symlink("dangling.c", dir.Path("chain.c"));
    ASSERT_TRUE(buffer.SaveTextFile(dir.Path("chain.c")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("chain.c")));
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("dangling.c")));
    EXPECT_EQ(ReadBytes(dir.Path("sub/new.c")), "older");
}

std::string EditedText(CCrystalTextBuffer& buffer, const std::string& path)
{
    EXPECT_TRUE(buffer.LoadTextFile(path));
    int nEndLine, nEndChar;
    EXPECT_TRUE(buffer.EditInsert(nullptr, 0, 0, "new ", nEndLine, nEndChar, ACT_TYPING));
    std::string text;
    buffer.ExtractText(0, 0, 0, buffer.LineLength(0), text);
    return text;
}

// A save killed half way (here by the file size limit) leaves no temporary file: it has no
// name until just before it replaces the target. Without unnamed files the named way works.
TEST(BufferFile, AKilledSaveLeavesNothingBehind)
{
    CTempDir dir;
    const std::string target = dir.Path("big.c");
    WriteBytes(target, "old");
    const pid_t pid = ::fork();
    if (pid == 0) {
        rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
        rlimit lim{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        CCrystalTextBuffer big;
        big.StartEmpty();
        int l, c;
        big.RawInsert(nullptr, 0, 0, std::string(4 << 20, 'n'), l, c);
        big.SaveTextFile(target);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    EXPECT_EQ(ReadBytes(target), "old");
    EXPECT_EQ(FolderEntries(dir.Folder()), (Strings{"big.c"}));

    CTestBuffer buffer;
    buffer.SetUnnamedTemp(false);
    const std::string text = EditedText(buffer, target);
    ASSERT_TRUE(buffer.SaveTextFile(target));
    EXPECT_EQ(ReadBytes(target), text);
    EXPECT_EQ(FolderEntries(dir.Folder()), (Strings{"big.c"}));
}

// Saving keeps what the file was to the system: its other hard links see the new text, and
// its owner and group stay (root may give a file back to its owner).
TEST(BufferFile, SaveKeepsHardLinksOwnerAndGroup)
{
    CTempDir dir;
    const std::string path = dir.Path("a.c");
    WriteBytes(path, "old");
    std::filesystem::create_hard_link(path, dir.Path("b.c"));
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    CCrystalTextBuffer buffer;
    const std::string text = EditedText(buffer, path);
    ASSERT_TRUE(buffer.SaveTextFile(path));
    EXPECT_EQ(ReadBytes(path), text);
    EXPECT_EQ(ReadBytes(dir.Path("b.c")), text);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_nlink, 2u);
    EXPECT_EQ(FolderEntries(dir.Folder()), (Strings{"a.c", "b.c"}));

    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another owner";
    const std::string owned = dir.Path("owned.c");
    WriteBytes(owned, "old");
    ASSERT_EQ(::chown(owned.c_str(), 4321, 4322), 0);
    EditedText(buffer, owned);
    ASSERT_TRUE(buffer.SaveTextFile(owned));
    ASSERT_EQ(::stat(owned.c_str(), &after), 0);
    EXPECT_EQ(after.st_uid, 4321u);
    EXPECT_EQ(after.st_gid, 4322u);
}

// A file replaced by a save keeps its extended attributes and its access list (the list in
// the system's own form: one more user who may read).
TEST(BufferFile, SaveKeepsAccessListsAndExtendedAttributes)
{
    CTempDir dir;
    const std::string path = dir.Path("acl.c");
    WriteBytes(path, "old");
    ::chmod(path.c_str(), 0640);
    const auto entry = [](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        std::string e(8, '\0');
        std::memcpy(e.data(), &tag, 2);
        std::memcpy(e.data() + 2, &perm, 2);
        std::memcpy(e.data() + 4, &id, 4);
        return e;
    };
    const std::uint32_t nVersion = 2;
    std::string acl(reinterpret_cast<const char*>(&nVersion), 4);
    acl += entry(0x01, 6, ~0u) + entry(0x02, 4, 4321) + entry(0x04, 4, ~0u) + entry(0x10, 4, ~0u) +
           entry(0x20, 0, ~0u);
    if (::setxattr(path.c_str(), "user.origin", "teacher", 7, 0) != 0 ||
        ::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the file system keeps no extended attributes or access lists: " << std::strerror(errno);
    const auto attribute = [&](const char* pszName) {
        std::string value(256, '\0');
        const ssize_t n = ::getxattr(path.c_str(), pszName, value.data(), value.size());
        value.resize(n < 0 ? 0 : std::size_t(n));
        return value;
    };
    const std::string aclBefore = attribute("system.posix_acl_access");
    for (const bool bUnnamed : {true, false}) {
        CTestBuffer buffer;
        buffer.SetUnnamedTemp(bUnnamed);
        const std::string text = EditedText(buffer, path);
        ASSERT_TRUE(buffer.SaveTextFile(path));
        EXPECT_EQ(ReadBytes(path), text);
        EXPECT_EQ(attribute("user.origin"), "teacher");
        EXPECT_EQ(attribute("system.posix_acl_access"), aclBefore);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
}

// A file of another user: one we may write keeps its owner (it is written in place); one we
// may not write is replaced by a file of ours, which the buffer says before the save.
TEST(BufferFile, AFileOfAnotherUserKeepsItsOwnerOrSaysItWillChange)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make files of another owner";
    CTempDir dir;
    ::chmod(dir.Folder().c_str(), 0777);
    const std::string writable = dir.Path("writable.c");
    const std::string readOnly = dir.Path("read-only.c");
    WriteBytes(writable, "old");
    WriteBytes(readOnly, "old");
    ::chmod(writable.c_str(), 0666);
    ::chmod(readOnly.c_str(), 0644);
    EXPECT_EQ(AsOrdinaryUser([&] {
                  unsigned nOwner = 1;
                  if (CCrystalTextBuffer::SaveChangesOwner(writable, nOwner) ||
                      !CCrystalTextBuffer::SaveChangesOwner(readOnly, nOwner) || nOwner != 0)
                      return 1;
                  CCrystalTextBuffer buffer;
                  const std::string text = EditedText(buffer, writable);
                  return buffer.SaveTextFile(writable) && ReadBytes(writable) == text ? 0 : 2;
              }),
              0);
    struct stat st {};
    ASSERT_EQ(::stat(writable.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    unsigned nOwner = 1;
    EXPECT_FALSE(CCrystalTextBuffer::SaveChangesOwner(readOnly, nOwner)) << "root keeps every owner";
}

// A writable file in a folder the user may not write to is written in place. When even
// that fails, the file keeps its old text and the failure says both reasons.
TEST(BufferFile, AFolderThatCannotBeWrittenFallsBackToWritingInPlace)
{
    CTempDir dir;
    const std::string folder = dir.Path("locked");
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/x.c";
    WriteBytes(path, "old");
    ::chmod(path.c_str(), 0666);
    if (::geteuid() == 0) // the file is the user's own: a file of another user is another case
        (void)::chown(path.c_str(), 65534, 65534);
    ::chmod(dir.Folder().c_str(), 0755);
    ::chmod(folder.c_str(), 0555);
    EXPECT_EQ(AsOrdinaryUser([&] {
                  CCrystalTextBuffer buffer;
                  const std::string text = EditedText(buffer, path);
                  if (!buffer.SaveTextFile(path) || ReadBytes(path) != text || buffer.IsChanged())
                      return 1;
                  // The same with a file size limit below the new text.
                  WriteBytes(path, "old");
                  std::signal(SIGXFSZ, SIG_IGN);
                  EditedText(buffer, path);
                  int l, c;
                  buffer.RawInsert(nullptr, 0, 0, std::string(100000, 'n'), l, c);
                  rlimit lim{4096, 4096};
                  ::setrlimit(RLIMIT_FSIZE, &lim);
                  const SFileFailure& failure = buffer.LastFileFailure();
                  if (buffer.SaveTextFile(path) || !failure.bInPlace || failure.nTempErrno != EACCES ||
                      failure.nErrno != EFBIG)
                      return 2;
                  return ReadBytes(path) == "old" ? 0 : 3;
              }),
              0);
    ::chmod(folder.c_str(), 0755);
    EXPECT_EQ(FolderEntries(folder), (Strings{"x.c"}));
}

} // namespace
