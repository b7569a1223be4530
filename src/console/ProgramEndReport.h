#pragma once

// What the console says when the program has ended: how long it ran, the memory it used at
// most, and its return value, or the signal that ended it with a beginner's explanation.

#include "console/CPtySession.h"

#include <string>

namespace programend {

// "SIGSEGV" for SIGSEGV; "信号 N" for a number without a name.
std::string SignalName(int signal);
// The explanation a student needs for the signals that end beginners' programs; empty for
// the others.
std::string SignalExplanation(int signal);
// "0.153" seconds, "1.2" MB: the figures as the report shows them.
std::string FormatSeconds(double seconds);
std::string FormatMegabytes(long kilobytes);

// The report's lines (without line ends): the summary, then the explanation when there is
// one.
std::vector<std::string> ReportLines(const SProgramEnd& end);

// The explanation of a segmentation fault at the end of the stack.
inline constexpr const char* kStackOverflow =
    "栈溢出：函数调用太深，栈用完了。多半是递归没有结束条件或永远达不到它；局部数组太大也会这样。";

// What the console shows after the report while it waits.
inline constexpr const char* kPressEnter = "按回车键或关闭窗口以结束。";

} // namespace programend
