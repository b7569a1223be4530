// The console's parts that need no program: encoding, the end report, the screen and keys.
#include "console/CConsoleScreen.h"
#include "console/FastForward.h"
#include "console/ConsoleEncoding.h"
#include "console/ProgramEndReport.h"

#include <gtest/gtest.h>

#include <csignal>

// Feeds literal byte strings to the converters, the end report and the in-memory screen, and
// compares the results with values worked out by hand. The converter tests cut their input at
// different places, because a converter keeps an unfinished character from one call to the next.
// The screen tests read cells, rows and the cursor back after feeding; rows count from 0 at the
// top, and negative numbers reach into the scrollback. The fast-forward tests have no fixed text
// to expect: they feed one screen the whole stream and another only what is left after skipping,
// then compare the two.
TEST(ConsoleEncoding, ConvertsStreamsCutAnywhereAndReplacesBadBytes)
{
    // "中文" in GB18030 is D6 D0 CE C4.
    const std::string gb = "\xD6\xD0\xCE\xC4";
    // The cuts run from 0 to 4 inclusive, so the first or second piece may be empty. A cut at 1
    // separates D6 from D0, and the decoder has to hold D6 back until the next call.
    for (std::size_t cut = 0; cut <= gb.size(); ++cut) {
        CStreamConverter decoder("GB18030", "UTF-8");
        std::string out;
        decoder.Convert(gb.substr(0, cut), out);
        decoder.Convert(gb.substr(cut), out);
        EXPECT_EQ(out, "中文") << "cut at " << cut;
    }
    CStreamConverter decoder("GB18030", "UTF-8");
    std::string out;
    // The literal is split because a hex escape takes in every hex digit that follows, and "b" is
    // one. The single bad byte becomes one U+FFFD, which is EF BF BD in UTF-8.
    decoder.Convert("a\xFF" "b", out);
    EXPECT_EQ(out, "a\xEF\xBF\xBD" "b");

    CStreamConverter encoder("UTF-8", "GB18030");
    std::string back;
    encoder.Convert("中", back);
    // Convert appends to its output, so both calls build up one string.
    encoder.Convert("文\n", back);
    EXPECT_EQ(back, gb + "\n");

    // GB18030 extends GBK, so both names select the same encoding. An empty name gives UTF-8.
    EXPECT_EQ(ConsoleEncodingFromName("gbk"), EConsoleEncoding::Gb18030);
    EXPECT_EQ(ConsoleEncodingFromName("GB18030"), EConsoleEncoding::Gb18030);
    EXPECT_EQ(ConsoleEncodingFromName("UTF-8"), EConsoleEncoding::Utf8);
    EXPECT_EQ(ConsoleEncodingFromName(""), EConsoleEncoding::Utf8);
}

TEST(ProgramEndReport, SaysHowTheProgramEnded)
{
    struct Case {
        SProgramEnd end;
        std::vector<std::string> lines;
    };
    // The values are signaled, exit code, signal, seconds and peak memory in KB. 1229 KB / 1024
    // shows as 1.2 MB, and 0.0125 s rounds to 0.013. A signalled end has no return value in its
    // first line, and a signal without an explanation, such as SIGUSR1, yields that line alone.
    const Case cases[] = {
        {{false, 0, 0, 0.153, 1229},
         {"程序已结束，用时 0.153 秒，内存 1.2 MB，返回值 0。"}},
        {{false, 3, 0, 2.0, 0}, {"程序已结束，用时 2.000 秒，内存 0.0 MB，返回值 3。"}},
        {{true, 0, SIGSEGV, 0.0125, 2048},
         {"程序因信号 SIGSEGV 而终止，用时 0.013 秒，内存 2.0 MB。",
          "段错误：程序访问了不允许访问的内存，常见原因是数组越界、使用空指针或未初始化的指针。"}},
        {{true, 0, SIGFPE, 0, 0},
         {"程序因信号 SIGFPE 而终止，用时 0.000 秒，内存 0.0 MB。", "算术错误：例如整数除以零。"}},
        {{true, 0, SIGABRT, 0, 0},
         {"程序因信号 SIGABRT 而终止，用时 0.000 秒，内存 0.0 MB。", "程序调用了 abort()，例如 assert 失败。"}},
        {{true, 0, SIGKILL, 0, 0},
         {"程序因信号 SIGKILL 而终止，用时 0.000 秒，内存 0.0 MB。", "程序被强制结束（被杀死）。"}},
        {{true, 0, SIGTERM, 0, 0},
         {"程序因信号 SIGTERM 而终止，用时 0.000 秒，内存 0.0 MB。", "程序被强制结束（被杀死）。"}},
        {{true, 0, SIGUSR1, 0, 0}, {"程序因信号 SIGUSR1 而终止，用时 0.000 秒，内存 0.0 MB。"}},
    };
    // The first expected line labels a failure, so a case must list at least one line.
    for (const Case& c : cases)
        EXPECT_EQ(programend::ReportLines(c.end), c.lines) << c.lines.front();
}

TEST(ConsoleScreen, LaysWideCharactersAndColoursOnCells)
{
    CConsoleScreen screen(5, 20);
    screen.Feed("\x1b[31m红\x1b[0mX\r\n第二行");
    const SConsoleCell red = screen.CellAt(0, 0);
    EXPECT_EQ(red.ch, U'红');
    EXPECT_EQ(red.width, 2);
    EXPECT_NE(red.fg, CConsoleScreen::kDefaultFg);
    // A wide character owns two cells: the first has width 2, the second width 0, so X lands in
    // column 2.
    EXPECT_EQ(screen.CellAt(0, 1).width, 0);
    EXPECT_EQ(screen.CellAt(0, 2).ch, U'X');
    EXPECT_EQ(screen.CellAt(0, 2).fg, CConsoleScreen::kDefaultFg);
    EXPECT_EQ(screen.LineText(0), "红X");
    EXPECT_EQ(screen.LineText(1), "第二行");
    EXPECT_EQ(screen.CursorRow(), 1);
    // Three wide characters take 3 * 2 = 6 columns.
    EXPECT_EQ(screen.CursorCol(), 6);
}

TEST(ConsoleScreen, KeepsABoundedScrollbackThatFollowsResizes)
{
    CConsoleScreen screen(4, 20, 100);
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "line " + std::to_string(i) + "\r\n";
    screen.Feed(text);
    EXPECT_EQ(screen.ScrollbackLines(), 100);
    // This counts the rows that left the screen, including the 100 still held in the scrollback.
    EXPECT_EQ(screen.LinesDropped(), 997);
    EXPECT_EQ(screen.LineText(-100), "line 897");
    EXPECT_EQ(screen.LineText(-1), "line 996");
    EXPECT_EQ(screen.LineText(2), "line 999");

    // A taller screen takes its lines back from the scrollback.
    screen.Resize(8, 20);
    EXPECT_EQ(screen.ScrollbackLines(), 96);
    EXPECT_EQ(screen.LineText(6), "line 999");
}

TEST(ConsoleScreen, TurnsKeysIntoTerminalBytes)
{
    CConsoleScreen screen(5, 20);
    std::string sent;
    screen.onOutput = [&](std::string_view bytes) { sent.append(bytes); };
    struct Case {
        std::function<void()> type;
        std::string bytes;
    };
    // Ctrl with a letter sends its control code, c being 3 and d being 4. In a paste, CR LF and a
    // lone LF each become one CR, the byte Enter sends.
    const Case cases[] = {
        {[&] { screen.TypeText("a中"); }, "a中"},
        {[&] { screen.TypeText("c", CONSOLE_MOD_CTRL); }, "\x03"},
        {[&] { screen.TypeText("d", CONSOLE_MOD_CTRL); }, "\x04"},
        {[&] { screen.TypeKey(EConsoleKey::Enter); }, "\r"},
        {[&] { screen.TypeKey(EConsoleKey::Backspace); }, "\x7f"},
        {[&] { screen.TypeKey(EConsoleKey::Up); }, "\x1b[A"},
        {[&] { screen.Paste("x\r\ny\nz"); }, "x\ry\rz"},
    };
    for (const Case& c : cases) {
        sent.clear();
        c.type();
        EXPECT_EQ(sent, c.bytes);
    }
}

// Passing over a backlog must leave the screen and the scrollback exactly as showing all of
// it would; where that cannot be known, nothing is passed over.
TEST(ConsoleFastForward, LeavesTheScreenAsShowingEverythingWould)
{
    // The running number makes neighbouring lines differ, so a result that is off by one row shows
    // up.
    const auto lines = [](int count, const std::string& text, const char* end = "\r\n") {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += text + std::to_string(i) + end;
        return s;
    };
    const std::string longLine(70, 'w');
    struct Case {
        const char* name;
        std::string stream;
        bool skips;
    };
    // A bare line feed keeps the column, so where a line starts depends on the lines before it. An
    // escape sequence at the very start prevents skipping, while one after 100 plain lines still
    // lets some of those go.
    const Case cases[] = {
        {"plain lines", lines(500, "line "), true},
        {"wide characters and tabs", lines(500, "中文\t字 "), true},
        {"lines that wrap", lines(300, longLine), true},
        {"an unfinished last line", lines(400, "x") + "tail", true},
        {"colour part-way", lines(100, "a") + "\x1b[31m" + lines(300, "b"), true},
        {"colour at once", "\x1b[31m" + lines(400, "c"), false},
        {"line feeds without returns", lines(400, "d", "\n"), false},
        {"too few lines", lines(55, "e"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConsoleScreen all(5, 30, 50), skipping(5, 30, 50);
        all.Feed("before\r\n");
        skipping.Feed("before\r\n");
        all.Feed(c.stream);
        // The tail to keep is 50 + 5 + 1 = 56 lines, which is why the case with 55 lines skips
        // nothing.
        const auto skip = fastforward::Skippable(c.stream, skipping.MaxScrollback() + skipping.Rows() + 1);
        EXPECT_EQ(skip.bytes > 0, c.skips);
        // The skipped lines never reach Feed, so the screen is told their number separately.
        skipping.CountSkippedLines(skip.lines);
        skipping.Feed(std::string_view(c.stream).substr(skip.bytes));
        // The loop below reads both screens over the same range of lines, so a different length
        // has to stop the test first.
        ASSERT_EQ(skipping.ScrollbackLines(), all.ScrollbackLines());
        for (int line = -all.ScrollbackLines(); line < all.Rows(); ++line)
            EXPECT_EQ(skipping.LineText(line), all.LineText(line)) << "line " << line;
        EXPECT_EQ(skipping.CursorRow(), all.CursorRow());
        EXPECT_EQ(skipping.CursorCol(), all.CursorCol());
        // LineText carries no colours; comparing a cell of the newest scrollback line covers them
        // too.
        EXPECT_EQ(skipping.CellAt(-1, 0), all.CellAt(-1, 0));
    }
}

// Text without line ends wraps; passing over its rows must leave the screen and the
// scrollback as showing all of it would, whatever the column the screen's cursor is at.
TEST(ConsoleFastForward, PassesOverWrappedRowsExactly)
{
    // Taking i modulo 10 keeps each piece equally wide.
    const auto repeat = [](int count, const std::string& text) {
        std::string s;
        for (int i = 0; i < count; ++i)
            s += text + std::to_string(i % 10);
        return s;
    };
    struct Case {
        const char* name;
        std::string before; // shown first
        std::string stream; // the backlog
        bool skips;
    };
    // Thirty columns of text fill a row, and the wrap comes only with the next character; 28
    // letters and a wide character reach the same state. The "too little" stream has 200 columns,
    // about 7 rows, far fewer than the 55 that screen and scrollback hold.
    const Case cases[] = {
        {"a flood of digits", "", repeat(3000, "0123"), true},
        {"from the middle of a row", "abc", repeat(3000, "xy"), true},
        {"from a full row", std::string(30, 'f'), repeat(3000, "q"), true},
        {"wide characters that do not fit at a row's end", "a", repeat(2000, "中文字"), true},
        {"from a wide character in the last columns", std::string(28, 'g') + "宽", repeat(2000, "字"), true},
        {"line ends among the wrapped rows", "", repeat(200, std::string(45, 'l') + "\r\n") + repeat(900, "m"), true},
        {"carriage returns and tabs", "", repeat(2000, "ab\tc\r"), false},
        {"an escape sequence first", "", "\x1b[31m" + repeat(3000, "e"), false},
        {"too little", "", repeat(100, "t"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CConsoleScreen all(5, 30, 50), skipping(5, 30, 50);
        all.Feed(c.before);
        skipping.Feed(c.before);
        all.Feed(c.stream);
        // The column where the backlog starts decides where its rows break, so the screen must
        // have been fed the earlier text already. No separate count of skipped lines is passed
        // here, yet LinesDropped has to agree below.
        const std::size_t bytes = fastforward::PassOverWrappedRows(skipping, c.stream);
        EXPECT_EQ(bytes > 0, c.skips);
        skipping.Feed(std::string_view(c.stream).substr(bytes));
        ASSERT_EQ(skipping.ScrollbackLines(), all.ScrollbackLines());
        for (int line = -all.ScrollbackLines(); line < all.Rows(); ++line) {
            EXPECT_EQ(skipping.LineText(line), all.LineText(line)) << "line " << line;
            EXPECT_EQ(skipping.LineWraps(line), all.LineWraps(line)) << "line " << line;
        }
        EXPECT_EQ(skipping.CursorRow(), all.CursorRow());
        EXPECT_EQ(skipping.CursorCol(), all.CursorCol());
        EXPECT_EQ(skipping.LinesDropped(), all.LinesDropped());
    }
}

TEST(ConsoleFastForward, AfterTheEndOnlyTheLastScreenNeedsToBeExact)
{
    std::string flood;
    for (int i = 0; i < 20000; ++i)
        flood += char('a' + i % 26);
    CConsoleScreen all(5, 30, 50), skipping(5, 30, 50);
    all.Feed("start");
    skipping.Feed("start");
    all.Feed(flood);
    // The third argument limits what must stay exact to 6 rows, so the scrollback is not compared
    // below. The bound leaves fewer than 7 * 30 = 210 of the 20000 bytes to feed.
    const std::size_t bytes = fastforward::PassOverWrappedRows(skipping, flood, skipping.Rows() + 1);
    // All but the screen's rows and one are passed over.
    EXPECT_GT(bytes, flood.size() - 7 * 30);
    skipping.Feed(std::string_view(flood).substr(bytes));
    for (int line = 0; line < all.Rows(); ++line)
        EXPECT_EQ(skipping.LineText(line), all.LineText(line)) << "line " << line;
    EXPECT_EQ(skipping.CursorCol(), all.CursorCol());
}

TEST(ConsoleScreen, AnEraseAfterAWideCharacterTakesBothColumns)
{
    // What the terminal driver echoes while 张三丰 is typed and Backspace pressed once.
    CConsoleScreen screen(3, 20);
    screen.Feed("名字：张三丰");
    // The echo steps back one column only, but the character before the cursor is two wide, so the
    // cursor must go from column 12 to 10.
    screen.Feed("\b \b");
    EXPECT_EQ(screen.LineText(0), "名字：张三");
    EXPECT_EQ(screen.CursorCol(), 10);
    screen.Feed("\b \b\b \b");
    EXPECT_EQ(screen.LineText(0), "名字：");
    // After a narrow character it is one column, as before.
    screen.Feed("ab\b \b");
    EXPECT_EQ(screen.LineText(0), "名字：a");
    EXPECT_EQ(screen.CursorCol(), 7);
}

TEST(ConsoleEncoding, RepairsUtf8WhereTheBadBytesStand)
{
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const std::string bad = "\xEF\xBF\xBD";
    // A cut but so far valid sequence gives one replacement for its bytes together. In the
    // overlong, surrogate and out-of-range forms the second byte already cannot follow the first,
    // so each byte is replaced on its own.
    const Case cases[] = {
        {"valid text", "中文 abc\r\n", "中文 abc\r\n"},
        {"a cut character before a line end", "ab\xE4\xB8\r\ncd", "ab" + bad + "\r\ncd"},
        {"a lone continuation byte", "a\x80" "b", "a" + bad + "b"},
        {"a byte that starts nothing", "a\xFF\xC0" "b", "a" + bad + bad + "b"},
        {"an overlong form", "\xE0\x80\x80", bad + bad + bad},
        {"a surrogate", "\xED\xA0\x80", bad + bad + bad},
        {"past U+10FFFF", "\xF4\x90\x80\x80", bad + bad + bad + bad},
        {"a four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole, and cut into two pieces anywhere.
        for (std::size_t cut = 0; cut <= c.in.size(); ++cut) {
            // The repair keeps unfinished bytes between calls, so each cut needs a fresh one.
            CUtf8Repair repair;
            std::string out;
            repair.Convert(c.in.substr(0, cut), out);
            repair.Convert(c.in.substr(cut), out);
            repair.Finish(out);
            EXPECT_EQ(out, c.out) << "cut at " << cut;
        }
    }
    // A character cut off by the end of the stream.
    CUtf8Repair repair;
    std::string out;
    repair.Convert("x\xE4\xB8", out);
    // E4 B8 may still be completed by a later piece, so nothing is written for it until Finish.
    EXPECT_EQ(out, "x");
    repair.Finish(out);
    EXPECT_EQ(out, "x" + bad);
}

TEST(ConsoleScreen, KnowsWhichRowsRunOnIntoTheNext)
{
    CConsoleScreen screen(8, 10, 20);
    // 25 characters wrap twice; "x" and four wide characters take 9 columns, and the fifth
    // wide character does not fit in the last one.
    screen.Feed("abcdefghijklmnopqrstuvwxy\r\nshort\r\nx中文中文中文\r\nend");
    const bool wraps[] = {true, true, false, false, true, false, false};
    for (int row = 0; row < 7; ++row)
        EXPECT_EQ(screen.LineWraps(row), wraps[row]) << "row " << row;
    // Scrolled off into the scrollback, the rows keep what they were.
    for (int i = 0; i < 8; ++i)
        screen.Feed("\r\n");
    // The cursor stood on row 6 of 8. The first line end moves it to the last row, and the other
    // seven each scroll one row off.
    ASSERT_EQ(screen.ScrollbackLines(), 7);
    EXPECT_EQ(screen.LineText(-7), "abcdefghij");
    // Row r of the first layout is now line r - 7.
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(screen.LineWraps(row - 7), wraps[row]) << "row " << row;
}
