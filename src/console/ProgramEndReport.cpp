/*
 * Turns the way a program ended into the Chinese text shown to the user. ReportLines puts it
 * together: a start error gives one line, a normal exit a summary with time, memory and return
 * value, and a signal the same figures plus an explanation where one exists. The functions share
 * no state, so they can be called in any order.
 */
#include "console/ProgramEndReport.h"

#include <csignal>
#include <cstdio>
#include <cstring>

namespace programend {

std::string SignalName(int signal)
{
    // sigabbrev_np is glibc's own table of the names, without the "SIG".
    if (const char* abbrev = ::sigabbrev_np(signal))
        return std::string("SIG") + abbrev;
    return "信号 " + std::to_string(signal);
}

std::string SignalExplanation(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return "段错误：程序访问了不允许访问的内存，常见原因是数组越界、使用空指针或未初始化的指针。";
    case SIGFPE:
        return "算术错误：例如整数除以零。";
    case SIGABRT:
        return "程序调用了 abort()，例如 assert 失败。";
    case SIGKILL:
    case SIGTERM:
        return "程序被强制结束（被杀死）。";
    case SIGINT:
        return "程序被 Ctrl+C 中断。";
    case SIGBUS:
        return "总线错误：程序访问了无效的内存地址。";
    default:
        return {};
    }
}

std::string FormatSeconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds < 0 ? 0.0 : seconds);
    return text;
}

// Counts 1024 KB to the MB, so 1229 KB gives "1.2"; a negative figure shows as "0.0".
std::string FormatMegabytes(long kilobytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", double(kilobytes < 0 ? 0 : kilobytes) / 1024.0);
    return text;
}

std::vector<std::string> ReportLines(const SProgramEnd& end)
{
    if (!end.startError.empty())
        return {"程序无法运行：" + end.startError + "。"};
    const std::string figures =
        "用时 " + FormatSeconds(end.seconds) + " 秒，内存 " + FormatMegabytes(end.maxRssKb) + " MB";
    if (!end.signaled)
        return {"程序已结束，" + figures + "，返回值 " + std::to_string(end.exitCode) + "。"};
    std::vector<std::string> lines{"程序因信号 " + SignalName(end.signal) + " 而终止，" + figures + "。"};
    // The stack overflow text replaces the general one for SIGSEGV; a signal without an
    // explanation adds no second line.
    if (end.signal == SIGSEGV && end.stackOverflow)
        lines.push_back(kStackOverflow);
    else if (std::string explanation = SignalExplanation(end.signal); !explanation.empty())
        lines.push_back(std::move(explanation));
    return lines;
}

} // namespace programend
