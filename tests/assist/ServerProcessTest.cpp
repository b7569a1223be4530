#include "assist/CServerProcess.h"

#include <gtest/gtest.h>

// Writing to a helper that has gone must fail the write, not end the editor with SIGPIPE.
TEST(ServerProcess, WritingToAnEndedProgramFailsQuietly)
{
    CServerProcess process;
    ASSERT_TRUE(process.Start("true", {}));
    EXPECT_EQ(process.Wait(10000), 0);
    process.Write(std::string(200000, 'x'));
    EXPECT_FALSE(process.WriteSome());
    EXPECT_FALSE(process.IsRunning());
}

// A filter: everything written comes back, more than a pipe holds, without either side
// blocking the other.
TEST(ServerProcess, BigInputAndOutputFlowBothWays)
{
    CServerProcess process;
    ASSERT_TRUE(process.Start("cat", {}));
    const std::string text(1 << 20, 'a');
    process.Write(text);
    process.CloseInputWhenSent();
    std::string back;
    for (int i = 0; i < 2000 && !process.AtEnd(); ++i)
        back += process.Pump(50);
    EXPECT_EQ(back.size(), text.size());
    EXPECT_EQ(process.Wait(5000), 0);
    EXPECT_FALSE(process.Start("/nonexistent/program", {}));
}
