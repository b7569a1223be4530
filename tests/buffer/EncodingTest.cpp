#include "BufferTestSupport.h"

#include "buffer/CTextEncoding.h"

#include <random>

#include <iconv.h>

namespace {

using Strings = std::vector<std::string>;

// The same C text in GB18030 and in UTF-8: two-byte (GBK) codes, four-byte codes of a
// supplementary character and of a Latin letter, and ASCII between them.
const Strings kGbLines = {"/* \xD6\xD0\xCE\xC4\xD7\xA2\xCA\xCD */", "printf(\"\xBA\xBA\xD7\xD6\");",
                          "// \x94\x39\xFC\x36 \x81\x30\x85\x38 \xA2\xE3", ""};
const Strings kUtf8Lines = {"/* 中文注释 */", "printf(\"汉字\");", "// 😀 µ €", ""};

std::string Join(const Strings& lines, const std::string& sep)
{
    std::string s;
    for (std::size_t i = 0; i < lines.size(); ++i)
        s += lines[i] + (i + 1 < lines.size() ? sep : "");
    return s;
}

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

struct SDetectCase {
    const char* pszName;
    std::string bytes;
    int nEncoding; // -1: whatever keeps the bytes
    Strings lines; // empty: not checked
};

TEST(BufferEncoding, DetectsByValidityAndSavesEveryFileBackByteForByte)
{
    const SDetectCase cases[] = {
        {"empty", "", ENC_UTF8, {""}},
        {"ascii", "int main;\r\n", ENC_UTF8, {"int main;", ""}},
        {"utf-8", Join(kUtf8Lines, "\r\n"), ENC_UTF8, kUtf8Lines},
        {"utf-8 with BOM", "\xEF\xBB\xBF" + Join(kUtf8Lines, "\n"), ENC_UTF8_BOM, kUtf8Lines},
        {"only a BOM", "\xEF\xBB\xBF", ENC_UTF8_BOM, {""}},
        {"gb18030", Join(kGbLines, "\r\n"), ENC_GB18030, kUtf8Lines},
        {"gbk only, no final break", "int a; // \xBA\xBA\xD7\xD6", ENC_GB18030, {"int a; // 汉字"}},
        // C3 A9 is é in UTF-8 and a character in GB18030 as well: UTF-8 wins.
        {"valid in both", "\xC3\xA9", ENC_UTF8, {"é"}},
        {"invalid in both", "ok \xFF\xFE\x80 ok", ENC_BYTES, {"ok \xFF\xFE\x80 ok"}},
        {"gb18030 cut short", "\xD6\xD0\xCE", ENC_BYTES, {"\xD6\xD0\xCE"}},
        // Decoded in place, the text overwrites the start of the bytes before the bad one
        // at the end is found; that byte stays in the text as it is.
        {"gb18030 up to a bad last byte", Repeat(Join(kGbLines, "\r\n"), 40) + "\xFF", ENC_GB18030, {}},
        {"a stray byte in gb18030", Repeat("// \xD6\xD0\xCE\xC4\n", 8) + "int a; \xFF\x80 // \xBA\xBA\n", ENC_GB18030,
         {"// 中文", "// 中文", "// 中文", "// 中文", "// 中文", "// 中文", "// 中文", "// 中文", "int a; \xFF\x80 // 汉", ""}},
        // Taken as GB18030 this would be Chinese and a kept byte: UTF-8 reads far better.
        {"utf-8 with a stray byte", Repeat(Join(kUtf8Lines, "\n"), 8) + "\xFF", ENC_BYTES, {}},
        {"junk", Repeat("\xFF\xD6\x7F\x80", 64), ENC_BYTES, {}},
        {"two codes, then a cut one", "\xD6\xD6\xD6\xD6\xD7", ENC_BYTES, {"\xD6\xD6\xD6\xD6\xD7"}},
        // Two-byte codes of characters beyond the Basic Multilingual Plane: twice as long
        // in UTF-8.
        {"two bytes to four", Repeat("\xFE\x51\xFE\x76\xFE\x91", 40), ENC_GB18030, {Repeat("\xF0\xA0\x82\x87\xF0\xA2\xA6\x8F\xF0\xA4\x87\xBE", 40)}},
        {"gb18030 with a zero byte", std::string("\xD6\xD0\0a", 4), ENC_GB18030, {std::string("中\0a", 5)}},
        {"a BOM before bytes that are not UTF-8", "\xEF\xBB\xBF\xFF", ENC_BYTES, {}},
        // A four-byte form of a character whose code is two bytes (FE 51 in this
        // converter): loading it as text would change the bytes on save.
        {"a four-byte twin", "\x95\x32\x90\x31", -1, {}},
    };
    CTempDir dir;
    for (const SDetectCase& c : cases) {
        SCOPED_TRACE(c.pszName);
        const std::string path = dir.Path("in.c");
        WriteBytes(path, c.bytes);
        CTestBuffer buffer;
        ASSERT_TRUE(buffer.LoadTextFile(path));
        if (c.nEncoding >= 0) {
            EXPECT_EQ(buffer.Encoding(), c.nEncoding);
        }
        if (!c.lines.empty()) {
            EXPECT_EQ(Lines(buffer), c.lines);
        }
        ASSERT_TRUE(buffer.SaveTextFile(dir.Path("out.c")));
        EXPECT_TRUE(ReadBytes(dir.Path("out.c")) == c.bytes);
    }
}

TEST(BufferEncoding, GbFilesKeepEveryLineEndingMode)
{
    struct SMode {
        const char* pszSep;
        int nMode;
    };
    const SMode modes[] = {{"\r\n", EOL_DOS}, {"\n\r", EOL_UNIX}, {"\n", EOL_MAC}};
    CTempDir dir;
    for (const SMode& m : modes) {
        for (const bool bFinalBreak : {true, false}) {
            SCOPED_TRACE(std::string(m.pszSep == std::string("\n") ? "LF" : m.pszSep[0] == '\r' ? "CRLF" : "LFCR") +
                         (bFinalBreak ? " with final break" : " without"));
            Strings gb = kGbLines, utf8 = kUtf8Lines;
            if (!bFinalBreak) {
                gb.pop_back();
                utf8.pop_back();
            }
            const std::string bytes = Join(gb, m.pszSep);
            WriteBytes(dir.Path("in.c"), bytes);
            CTestBuffer buffer;
            ASSERT_TRUE(buffer.LoadTextFile(dir.Path("in.c")));
            EXPECT_EQ(buffer.Encoding(), ENC_GB18030);
            EXPECT_EQ(buffer.LineEnding(), m.nMode);
            EXPECT_EQ(Lines(buffer), utf8);
            ASSERT_TRUE(buffer.SaveTextFile(dir.Path("out.c")));
            EXPECT_TRUE(ReadBytes(dir.Path("out.c")) == bytes);
        }
    }
}

TEST(BufferEncoding, AnEditedGbFileChangesOnlyWhereItWasEdited)
{
    CTempDir dir;
    const std::string bytes = Join(kGbLines, "\r\n");
    WriteBytes(dir.Path("in.c"), bytes);
    CTestBuffer buffer;
    ASSERT_TRUE(buffer.LoadTextFile(dir.Path("in.c")));
    // Type 新 between 汉 and 字, and delete 文 from the comment.
    int nEndLine = 0, nEndChar = 0;
    ASSERT_TRUE(buffer.EditInsert(nullptr, 1, int(std::string("printf(\"汉").size()), "新", nEndLine, nEndChar));
    const int nWen = int(std::string("/* 中").size());
    ASSERT_TRUE(buffer.EditDelete(nullptr, 0, nWen, 0, nWen + 3));
    ASSERT_TRUE(buffer.SaveTextFile(dir.Path("in.c")));

    std::string expected = bytes;
    expected.replace(expected.find("\xBA\xBA\xD7\xD6"), 4, "\xBA\xBA\xD0\xC2\xD7\xD6");
    expected.erase(expected.find("\xCE\xC4"), 2);
    EXPECT_TRUE(ReadBytes(dir.Path("in.c")) == expected);
    EXPECT_FALSE(buffer.IsChanged());
}

// One stray byte does not turn a GB18030 file into bytes: what is typed into it is saved as
// GB18030 beside the byte, which goes back as it was.
TEST(BufferEncoding, ChineseTypedIntoAGbFileWithAStrayByteIsSavedAsGb)
{
    CTempDir dir;
    const std::string bytes = Join(kGbLines, "\n") + "\xFF\n" + Join(kGbLines, "\n");
    WriteBytes(dir.Path("in.c"), bytes);
    CTestBuffer buffer;
    ASSERT_TRUE(buffer.LoadTextFile(dir.Path("in.c")));
    ASSERT_EQ(buffer.Encoding(), ENC_GB18030);
    EXPECT_EQ(buffer.KeptBadBytes(), 1u);
    int nEndLine = 0, nEndChar = 0;
    ASSERT_TRUE(buffer.EditInsert(nullptr, 3, 0, "新", nEndLine, nEndChar));
    ASSERT_TRUE(buffer.SaveTextFile(dir.Path("in.c")));
    std::string expected = bytes;
    expected.insert(expected.find('\xFF'), "\xD0\xC2");
    EXPECT_TRUE(ReadBytes(dir.Path("in.c")) == expected);
}

TEST(BufferEncoding, ACharacterTheEncodingCannotHoldFailsTheSaveAndWritesNothing)
{
    CTempDir dir;
    const std::string bytes = Join(kGbLines, "\n");
    WriteBytes(dir.Path("in.c"), bytes);
    for (const bool bHardLink : {false, true}) {
        SCOPED_TRACE(bHardLink ? "rewritten in place" : "replaced");
        if (bHardLink) {
            ASSERT_EQ(::link(dir.Path("in.c").c_str(), dir.Path("twin.c").c_str()), 0);
        }
        CTestBuffer buffer;
        ASSERT_TRUE(buffer.LoadTextFile(dir.Path("in.c")));
        int nEndLine = 0, nEndChar = 0;
        ASSERT_TRUE(buffer.EditInsert(nullptr, 2, 3, "\xFF", nEndLine, nEndChar));
        EXPECT_FALSE(buffer.SaveTextFile(dir.Path("in.c")));
        EXPECT_EQ(buffer.LastFileFailure().kind, EFileFailure::Unencodable);
        EXPECT_EQ(buffer.LastFileFailure().nBadLine, 2);
        EXPECT_EQ(buffer.LastFileFailure().nBadChar, 3);
        EXPECT_TRUE(buffer.IsChanged());
        EXPECT_TRUE(ReadBytes(dir.Path("in.c")) == bytes);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Folder()), {}), bHardLink ? 2 : 1);
    }
}

TEST(BufferEncoding, ReloadingInAGivenEncodingTakesOnlyBytesValidInIt)
{
    CTempDir dir;
    WriteBytes(dir.Path("both.c"), "\xC3\xA9");
    WriteBytes(dir.Path("gb.c"), Join(kGbLines, "\n"));
    CTestBuffer buffer;
    ASSERT_TRUE(buffer.LoadTextFile(dir.Path("both.c"), ENC_GB18030));
    EXPECT_EQ(buffer.Encoding(), ENC_GB18030);
    EXPECT_EQ(Lines(buffer), Strings{"茅"});

    ASSERT_TRUE(buffer.LoadTextFile(dir.Path("gb.c")));
    EXPECT_FALSE(buffer.LoadTextFile(dir.Path("gb.c"), ENC_UTF8));
    EXPECT_EQ(buffer.LastFileFailure().kind, EFileFailure::NotInEncoding);
    EXPECT_EQ(buffer.Encoding(), ENC_GB18030);
    EXPECT_EQ(Lines(buffer), kUtf8Lines);

    WriteBytes(dir.Path("bad.c"), "\xFF");
    EXPECT_FALSE(buffer.LoadTextFile(dir.Path("bad.c"), ENC_GB18030));
    EXPECT_EQ(Lines(buffer), kUtf8Lines);
}

TEST(BufferEncoding, ConvertingIsAnUndoableChangeThatSavingFollows)
{
    CTempDir dir;
    WriteBytes(dir.Path("a.c"), Join(kUtf8Lines, "\r\n"));
    CTestBuffer buffer;
    ASSERT_TRUE(buffer.LoadTextFile(dir.Path("a.c")));
    CPoint ptBad;
    ASSERT_TRUE(buffer.ConvertEncoding(nullptr, ENC_GB18030, CPoint(2, 1), ptBad));
    EXPECT_EQ(buffer.Encoding(), ENC_GB18030);
    EXPECT_TRUE(buffer.IsChanged());
    std::string label;
    buffer.NextUndoLabel(label);
    EXPECT_EQ(label, "Change Encoding");
    ASSERT_TRUE(buffer.SaveTextFile(dir.Path("a.c")));
    EXPECT_TRUE(ReadBytes(dir.Path("a.c")) == Join(kGbLines, "\r\n"));

    CPoint ptCaret;
    ASSERT_TRUE(buffer.UndoGroup(ptCaret));
    EXPECT_EQ(buffer.Encoding(), ENC_UTF8);
    EXPECT_EQ(ptCaret, CPoint(2, 1));
    EXPECT_TRUE(buffer.IsChanged());
    ASSERT_TRUE(buffer.RedoGroup(ptCaret));
    EXPECT_EQ(buffer.Encoding(), ENC_GB18030);
    EXPECT_FALSE(buffer.IsChanged());

    // To UTF-8 with a byte-order mark, then to plain UTF-8.
    ASSERT_TRUE(buffer.ConvertEncoding(nullptr, ENC_UTF8_BOM, CPoint(0, 0), ptBad));
    ASSERT_TRUE(buffer.SaveTextFile(dir.Path("a.c")));
    EXPECT_TRUE(ReadBytes(dir.Path("a.c")) == "\xEF\xBB\xBF" + Join(kUtf8Lines, "\r\n"));
    EXPECT_FALSE(buffer.ConvertEncoding(nullptr, ENC_UTF8_BOM, CPoint(0, 0), ptBad));
}

TEST(BufferEncoding, ConvertingRefusesTextTheTargetCannotHold)
{
    CTempDir dir;
    WriteBytes(dir.Path("raw.c"), "int a;\n// \xFF\xFE");
    CTestBuffer buffer;
    ASSERT_TRUE(buffer.LoadTextFile(dir.Path("raw.c")));
    ASSERT_EQ(buffer.Encoding(), ENC_BYTES);
    for (const int nTarget : {ENC_UTF8, ENC_GB18030}) {
        CPoint ptBad;
        EXPECT_FALSE(buffer.ConvertEncoding(nullptr, nTarget, CPoint(0, 0), ptBad));
        EXPECT_EQ(ptBad, CPoint(3, 1));
        EXPECT_EQ(buffer.Encoding(), ENC_BYTES);
        EXPECT_FALSE(buffer.IsChanged());
        EXPECT_FALSE(buffer.HasUndo());
    }
    // Once the bad bytes are gone, the text converts.
    ASSERT_TRUE(buffer.EditDelete(nullptr, 1, 3, 1, 5));
    CPoint ptBad;
    EXPECT_TRUE(buffer.ConvertEncoding(nullptr, ENC_GB18030, CPoint(0, 0), ptBad));
}

TEST(BufferEncoding, Utf8IsWellFormedOnlyWithoutOverlongSurrogateOrCutSequences)
{
    const struct {
        std::string bytes;
        std::size_t nFirstBad; // npos: valid
    } cases[] = {
        {"plain ascii", std::string::npos},
        {"中文，汉字😀é", std::string::npos},
        {"ab\xC0\x80", 2},              // overlong NUL
        {"中\xE0\x80\x80", 3},          // overlong three-byte form
        {"中文\xED\xA0\x80", 6},        // a surrogate
        {"\xF4\x90\x80\x80", 0},        // past U+10FFFF
        {"中文\xE4\xB8", 6},             // cut short at the end
        {"中\xE4\x41\x80", 3},          // a continuation byte missing
        {"\x80", 0},                      // a stray continuation byte
    };
    for (const auto& c : cases) {
        const std::size_t nBad = FirstInvalidUtf8(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(nBad == c.bytes.size() ? std::string::npos : nBad, c.nFirstBad) << c.bytes;
    }
}

// Every two-byte code either decodes to a character that encodes back to the same two
// bytes, or is refused: what the loader relies on for byte-exact saves.
TEST(BufferEncoding, EveryTwoByteCodeDecodesExactlyOrNotAtAll)
{
    CGb18030Codec codec;
    int nDecoded = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char gb[2] = {char(lead), char(trail)};
            char utf8[8];
            std::size_t nUtf8 = 0;
            if (!codec.Decode(gb, 2, utf8, nUtf8))
                continue;
            ++nDecoded;
            char back[16];
            std::size_t nBack = 0, nBad = 0;
            ASSERT_TRUE(codec.Encode(utf8, nUtf8, back, nBack, nBad)) << lead << " " << trail;
            ASSERT_EQ(std::string(back, nBack), std::string(gb, 2)) << lead << " " << trail;
        }
    }
    EXPECT_GT(nDecoded, 21000); // GBK alone has 21886 codes
}

// Many different four-byte codes and characters beyond the Basic Multilingual Plane, more
// than the codec keeps answers for at a time, among two-byte codes and ASCII in random
// order: the text decodes, also in place, as the converter decodes it whole, and encodes
// back to its bytes.
TEST(BufferEncoding, MixedTextDecodesAsTheConverterDoesAndEncodesBack)
{
    CGb18030Codec codec;
    std::mt19937 rng(7);
    const auto byte = [&rng](int nFirst, int nCount) { return char(nFirst + int(rng() % unsigned(nCount))); };
    std::vector<std::string> pieces = {"a", "\r\n", "int x;"};
    while (pieces.size() < 3000) {
        std::string gb;
        switch (pieces.size() % 3) {
        case 0: gb = {byte(0x81, 126), byte(0x40, 191)}; break;
        case 1: gb = {byte(0x81, 4), byte(0x30, 10), byte(0x81, 126), byte(0x30, 10)}; break; // in the BMP
        default: gb = {byte(0x90, 84), byte(0x30, 10), byte(0x81, 126), byte(0x30, 10)}; break;
        }
        char utf8[16];
        std::size_t nUtf8 = 0;
        if (codec.Decode(gb.data(), gb.size(), utf8, nUtf8))
            pieces.push_back(gb);
    }
    std::string gb;
    for (int i = 0; i < 20000; ++i)
        gb += pieces[rng() % pieces.size()];

    std::string expected(CGb18030Codec::DecodedCapacity(gb.size()), '\0');
    iconv_t cd = ::iconv_open("UTF-8", "GB18030");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    char* pIn = gb.data();
    char* pOut = expected.data();
    std::size_t nInLeft = gb.size(), nOutLeft = expected.size();
    ASSERT_NE(::iconv(cd, &pIn, &nInLeft, &pOut, &nOutLeft), std::size_t(-1));
    ::iconv_close(cd);
    expected.resize(expected.size() - nOutLeft);

    std::string utf8(CGb18030Codec::DecodedCapacity(gb.size()), '\0');
    std::size_t nUtf8 = 0;
    ASSERT_TRUE(codec.Decode(gb.data(), gb.size(), utf8.data(), nUtf8));
    utf8.resize(nUtf8);
    EXPECT_TRUE(utf8 == expected);

    std::string block(CGb18030Codec::DecodedCapacity(gb.size()), '\0');
    const std::size_t nHead = CGb18030Codec::InPlaceHead(gb.size());
    block.replace(nHead, gb.size(), gb);
    CGb18030Codec fresh;
    ASSERT_TRUE(fresh.Decode(block.data() + nHead, gb.size(), block.data(), nUtf8));
    EXPECT_TRUE(block.substr(0, nUtf8) == expected);

    std::string back(CGb18030Codec::EncodedCapacity(utf8.size()), '\0');
    std::size_t nBack = 0, nBad = 0;
    ASSERT_TRUE(codec.Encode(utf8.data(), utf8.size(), back.data(), nBack, nBad));
    back.resize(nBack);
    EXPECT_TRUE(back == gb);
}

} // namespace
