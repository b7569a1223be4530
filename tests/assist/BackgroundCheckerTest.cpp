#include "assist/CBackgroundChecker.h"
#include "assist/CDocumentAssist.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>

// The live check of an unsaved text on the checker's thread, its result announced on the
// descriptor and taken by the document only while it is current.
TEST(BackgroundChecker, ChecksOffTheCallersThreadAndAnnouncesResults)
{
    if (!std::filesystem::exists("/usr/bin/tcc"))
        GTEST_SKIP() << "tcc is not installed";
    CBackgroundChecker checker("tcc");
    CDocumentAssist first, second;
    checker.Submit({1, first.BeginCheck(), "int main(void)\n{\n    int n = 1\n    return n;\n}\n", {}});
    // Two jobs for the second document in a row, an edit between them: the first is
    // replaced while it waits, or its result is refused as stale if it already ran.
    checker.Submit({2, second.BeginCheck(), "int main(void) { return x; }\n", {}});
    second.OnEdit({0, 0, 0, 0, 0, 1});
    checker.Submit({2, second.BeginCheck(),
                    "#include <stdio.h>\nint main(void)\n{\n    double d = 2;\n    printf(\"%d\\n\", d);\n}\n", {}});

    bool firstDone = false, secondDone = false;
    for (int i = 0; i < 600 && !(firstDone && secondDone); ++i) {
        pollfd fd{checker.NotifyFd(), POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0)
            continue;
        for (auto& r : checker.TakeResults()) {
            CDocumentAssist& assist = r.document == 1 ? first : second;
            const bool taken = assist.FinishCheck(r.ticket, std::move(r.tcc), std::move(r.formatMarks));
            (r.document == 1 ? firstDone : secondDone) |= taken;
        }
    }
    ASSERT_TRUE(firstDone && secondDone);
    EXPECT_EQ(first.Summary(), "1 个错误");
    ASSERT_EQ(second.Marks().size(), 1u);
    EXPECT_EQ(second.Marks()[0].line, 4);
    EXPECT_EQ(second.Marks()[0].severity, EMarkSeverity::Warning) << "the format check, not the replaced job's error";
    pollfd fd{checker.NotifyFd(), POLLIN, 0};
    EXPECT_EQ(poll(&fd, 1, 0), 0) << "nothing more announced";
}
