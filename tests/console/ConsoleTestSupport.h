#pragma once

// Real programs for the console: C sources compiled by tcc into a temporary folder, and a
// loop that drives a session the way the console window's event loop does.

#include "console/CConsoleSession.h"
#include "support/TempFolder.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace consoletest {

namespace fs = std::filesystem;

using TempDir = CTempFolder;

inline std::string FindTcc()
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const fs::path candidate = fs::path(rest.substr(0, colon)) / "tcc";
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return {};
}

// Compiles source with tcc; empty when that fails.
inline std::string Compile(const TempDir& dir, const std::string& name, const std::string& source)
{
    const fs::path src = dir.path / (name + ".c");
    const fs::path exe = dir.path / name;
    std::ofstream(src, std::ios::binary) << source;
    const std::string command = FindTcc() + " '" + src.string() + "' -o '" + exe.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return exe.string();
}

// Every line of the screen, scrollback first, joined with '\n'.
inline std::string ScreenText(const CConsoleScreen& screen)
{
    std::string text;
    for (int line = -screen.ScrollbackLines(); line < screen.Rows(); ++line)
        text += screen.LineText(line) + "\n";
    return text;
}

// Lets the session read and reap as the window's event loop would, until done() holds.
inline bool Drive(CConsoleSession& session, const std::function<bool()>& done, int deadlineMs = 20000)
{
    bool more = false;
    return WaitUntil(done, [&] {
        pollfd fds[2] = {{session.OutputFd(), POLLIN, 0}, {session.EndFd(), POLLIN, 0}};
        ::poll(fds, session.EndFd() >= 0 ? 2 : 1, more ? 0 : 20);
        more = session.ReadOutput(256 * 1024);
        session.FlushInput();
        session.CheckEnd();
    }, std::chrono::milliseconds(deadlineMs));
}

inline bool Contains(const CConsoleScreen& screen, const std::string& text)
{
    return ScreenText(screen).find(text) != std::string::npos;
}

// A test of real programs compiled by tcc into a folder of its own; skipped where tcc is
// missing.
class TccProgramTest : public ::testing::Test {
protected:
    TempDir dir;

    void SetUp() override
    {
        if (FindTcc().empty())
            GTEST_SKIP() << "tcc is not installed";
    }

    std::string Build(const std::string& name, const std::string& source)
    {
        const std::string exe = Compile(dir, name, source);
        EXPECT_FALSE(exe.empty()) << "tcc failed on " << name;
        return exe;
    }
};

} // namespace consoletest
