/*
 * Runs the text loader over files in a temporary folder and watches it through its progress
 * callback, which gets the bytes done and the file size and returns whether to go on. One test
 * uses the callback to see how far a load got before an overlong line was refused, the other to
 * stop a load part way.
 */
#include "BufferTestSupport.h"

#include "buffer/CTextFileLoader.h"

#include <vector>

namespace {

// One character takes three bytes in UTF-8, so kFile / 3 of them give 2796202 * 3 = 8388606 bytes,
// two short of kFile.
std::string Chinese(std::size_t nChars)
{
    std::string s;
    for (std::size_t i = 0; i < nChars; ++i)
        s += "\xe4\xb8\xad";
    return s;
}

// A line past the limit is refused as soon as the read passes it, not after the whole file,
// where no encoding can make it shorter; a GB18030 load (which can decode shorter) reads on.
TEST(FileLoader, ALineOverTheLimitIsRefusedAsSoonAsTheReadPassesIt)
{
    CTempDir dir;
    constexpr std::size_t kLimit = std::size_t(1) << 20;
    constexpr std::size_t kFile = std::size_t(8) << 20;
    const struct {
        const char* pszName;
        std::string bytes;
        int nRequested;
        bool bEarly;
    } cases[] = {
        {"one long line", std::string(kFile, 'a'), ENC_DETECT, true},
        {"long line after short ones", "int a;\nint b;\n" + std::string(kFile, 'b'), ENC_DETECT, true},
        {"long line with chinese", Chinese(kFile / 3), ENC_UTF8, true},
        {"bytes as they are", std::string(kFile, '\xff'), ENC_BYTES, true},
        {"gb18030 reads on", std::string(kFile, 'd'), ENC_GB18030, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string path = dir.Path("long.c");
        WriteBytes(path, c.bytes);
        CTextFileLoader loader;
        loader.SetLineLimit(kLimit);
        std::uint64_t nLastDone = 0, nTotal = 0;
        loader.onProgress = [&](std::uint64_t nDone, std::uint64_t nSize) {
            EXPECT_GE(nDone, nLastDone);
            nLastDone = nDone;
            nTotal = nSize;
            return true;
        };
        EXPECT_FALSE(loader.Load(path, c.nRequested));
        EXPECT_EQ(loader.Failure().kind, EFileFailure::LineTooLong);
        EXPECT_EQ(nTotal, c.bytes.size());
        // An early refusal has to come before 2 MiB of the 8 MiB are reported, which leaves room
        // to overshoot the limit by one read. The GB18030 line fails as well, but only after the
        // whole file.
        if (c.bEarly)
            EXPECT_LT(nLastDone, 2 * kLimit);
        else
            EXPECT_EQ(nLastDone, c.bytes.size());
    }
}

TEST(FileLoader, ALoadCanBeCancelledAndFailsAsCancelled)
{
    CTempDir dir;
    const std::string path = dir.Path("big.c");
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += "int line_" + std::to_string(i) + ";\n";
    WriteBytes(path, text);
    CTextFileLoader loader;
    int nCalls = 0;
    // The first call returns true (1 < 2) and the second false (2 < 2), so a count of exactly 2
    // shows that no call follows the refusal. The file must be long enough for two calls.
    loader.onProgress = [&](std::uint64_t, std::uint64_t) { return ++nCalls < 2; };
    EXPECT_FALSE(loader.Load(path, ENC_DETECT));
    EXPECT_EQ(loader.Failure().kind, EFileFailure::Cancelled);
    EXPECT_EQ(nCalls, 2);

    // A buffer that cancels keeps the text it had.
    CCrystalTextBuffer buffer;
    buffer.StartEmpty();
    int nEndLine = 0, nEndChar = 0;
    buffer.EditInsert(nullptr, 0, 0, "kept", nEndLine, nEndChar);
    EXPECT_FALSE(buffer.LoadTextFile(path, ENC_DETECT, [](std::uint64_t, std::uint64_t) { return false; }));
    EXPECT_EQ(buffer.LastFileFailure().kind, EFileFailure::Cancelled);
    EXPECT_EQ(buffer.LineView(0), "kept");
}

} // namespace
