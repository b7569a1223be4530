// The script that keeps Run's terminal window open must run the program it is given and
// nothing else, whatever the program's name.
#include "ProcessTestSupport.h"

#include "compile/CTerminalCommand.h"
#include "platform/qt/CQtProcessRunner.h"

#include <optional>

using namespace buildtest;

namespace {

using Words = std::vector<std::string>;

TEST(TerminalCommand, WaitScriptRunsExactlyTheGivenProgramAndShowsItsStatus)
{
    TempDir dir;
    const std::string names[] = {
        "plain", "with space", "$(touch pwned)", "`touch pwned`", "x; touch pwned",
        "a & touch pwned", "q'uo\"te", "-dash", "*",
    };
    CQtProcessRunner runner;
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        const fs::path program = dir.path / "bin dir" / name;
        WriteFile(program, "#!/bin/sh\necho \"ran $0\"\nexit 3\n", true);
        std::optional<SProcessResult> result;
        // No terminal: its arguments after the terminal's own are run as they are.
        const Words argv = CTerminalCommand::Wrap({}, program.string());
        ASSERT_TRUE(runner.Start(argv.front(), Words(argv.begin() + 1, argv.end()), dir.str(),
                                 [&](const SProcessResult& r) { result = r; }));
        ASSERT_TRUE(SpinUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->output, "ran " + program.string() +
                                      "\n\n程序已结束，退出代码 3。按回车键关闭窗口。");
        EXPECT_FALSE(fs::exists(dir.path / "pwned"));
        EXPECT_FALSE(fs::exists(dir.path / "bin dir" / "pwned"));
        EXPECT_FALSE(fs::exists("pwned"));
    }
}

} // namespace
