// The console's parts that need no program: encoding, the end report, the screen and keys.
#include "console/CConsoleScreen.h"
#include "console/FastForward.h"
#include "console/ConsoleEncoding.h"
#include "console/ProgramEndReport.h"

#include <gtest/gtest.h>

#include <csignal>

TEST(ConsoleEncoding, ConvertsStreamsCutAnywhereAndReplacesBadBytes)
{
    // "中文" in GB18030 is D6 D0 CE C4.
    const std::string gb = "\xD6\xD0\xCE\xC4";
    for (std::size_t cut = 0; cut <= gb.size(); ++cut) {
        CStreamConverter decoder("GB18030", "UTF-8");
        std::string out;
        decoder.Convert(gb.substr(0, cut), out);
        decoder.Convert(gb.substr(cut), out);
        EXPECT_EQ(out, "中文") << "cut at " << cut;
    }
    CStreamConverter decoder("GB18030", "UTF-8");
    std::string out;
    decoder.Convert("a\xFF" "b", out);
    EXPECT_EQ(out, "a\xEF\xBF\xBD" "b");

    CStreamConverter encoder("UTF-8", "GB18030");
    std::string back;
    encoder.Convert("中", back);
    encoder.Convert("文\n", back);
    EXPECT_EQ(back, gb + "\n");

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
    EXPECT_EQ(screen.CellAt(0, 1).width, 0);
    EXPECT_EQ(screen.CellAt(0, 2).ch, U'X');
    EXPECT_EQ(screen.CellAt(0, 2).fg, CConsoleScreen::kDefaultFg);
    EXPECT_EQ(screen.LineText(0), "红X");
    EXPECT_EQ(screen.LineText(1), "第二行");
    EXPECT_EQ(screen.CursorRow(), 1);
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
        const auto skip = fastforward::Skippable(c.stream, skipping.MaxScrollback() + skipping.Rows() + 1);
        EXPECT_EQ(skip.bytes > 0, c.skips);
        skipping.CountSkippedLines(skip.lines);
        skipping.Feed(std::string_view(c.stream).substr(skip.bytes));
        ASSERT_EQ(skipping.ScrollbackLines(), all.ScrollbackLines());
        for (int line = -all.ScrollbackLines(); line < all.Rows(); ++line)
            EXPECT_EQ(skipping.LineText(line), all.LineText(line)) << "line " << line;
        EXPECT_EQ(skipping.CursorRow(), all.CursorRow());
        EXPECT_EQ(skipping.CursorCol(), all.CursorCol());
        EXPECT_EQ(skipping.CellAt(-1, 0), all.CellAt(-1, 0));
    }
}
