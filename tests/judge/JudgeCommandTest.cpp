/*
 * Drives the command line test mode from end to end: a source file is compiled with the real
 * compiler, its cases are read from the folder beside it, and the report is caught in string
 * streams. The exit status sums up the run: 0 when all cases pass, 1 when one fails, 2 when
 * nothing could be tested. Reports go to the output stream, and reasons for not testing go to the
 * error stream. File times decide whether an existing executable is used again.
 */
#include "judge/JudgeCommand.h"

#include "judge/CaseStore.h"
#include "judge/JudgeTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace judgetest;

const char* const kSum = "#include <stdio.h>\nint main(void){long a,b;scanf(\"%ld %ld\",&a,&b);"
                         "printf(\"%ld\\n\",a+b);return 0;}\n";

struct SCommandRun {
    int status;
    std::string out, err;
};

SCommandRun RunCommand(const fs::path& source)
{
    std::ostringstream out, err;
    const int status = judgecommand::Run({"--test", source.string()}, out, err,
                                         SBuildEnvironment::Current(), TARN_JUDGE_HELPER);
    return {status, out.str(), err.str()};
}

// ASSERT_TRUE only works in a function returning void, and on failure it leaves this helper but
// not the test that called it.
void SaveCases(const fs::path& source, std::vector<STestCase> cases)
{
    STestSet set;
    set.cases = std::move(cases);
    std::string error;
    ASSERT_TRUE(casestore::Save(casestore::FolderFor(source.string()), set, error)) << error;
}

TEST(JudgeCommand, BuildsRunsAndReportsEveryCase)
{
    TempDir dir;
    // A name with spaces, quotes and Chinese.
    const fs::path source = dir.path / "我的 \"和\" 题.c";
    WriteFile(source, kSum);
    // The second case is wrong on purpose: 2 + 2 prints 4 where 5 is expected, which makes the
    // status 1.
    SaveCases(source, {{"1 2\n", "3\n"}, {"2 2\n", "5\n"}, {"40 2", "42"}});
    SCommandRun run = RunCommand(source);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(fs::exists(dir.path / "我的 \"和\" 题"));
    EXPECT_NE(run.out.find("测试 1：通过  用时 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("测试 2：答案错误  用时 "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("第 1 行不同：期望 “5”，实际 “4”"), std::string::npos) << run.out;
    // The cases must be reported in their order, whichever finishes first.
    EXPECT_LT(run.out.find("测试 2"), run.out.find("测试 3：通过"));
    EXPECT_NE(run.out.find("通过 2 个，共 3 个。"), std::string::npos) << run.out;

    SaveCases(source, {{"1 2\n", "3\n"}});
    run = RunCommand(source);
    // Status 0 also shows that the failing second case of the earlier save is gone from the
    // folder.
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST(JudgeCommand, AnExecutableNewerThanItsSourceIsNotRebuilt)
{
    TempDir dir;
    const fs::path source = dir.path / "p.c";
    WriteFile(source, kSum);
    SaveCases(source, {{"1 2\n", "3\n"}});
    ASSERT_EQ(RunCommand(source).status, 0);
    // Another program in its place, newer than the source: it is what runs.
    ASSERT_FALSE(Compile(dir, "other", "int main(void){return 0;}").empty());
    fs::rename(dir.path / "other", dir.path / "p");
    // The times are set by hand, 5 seconds apart, because files written shortly after each other
    // could carry the same time.
    fs::last_write_time(dir.path / "p", fs::last_write_time(source) + std::chrono::seconds(5));
    // The replacement prints nothing, so the expected 3 is missed; status 0 would mean that the
    // source had been built again.
    EXPECT_EQ(RunCommand(source).status, 1);
    // The source changed after it: built again.
    fs::last_write_time(source, fs::last_write_time(dir.path / "p") + std::chrono::seconds(5));
    EXPECT_EQ(RunCommand(source).status, 0);
}

TEST(JudgeCommand, NothingToTest)
{
    TempDir dir;
    const fs::path broken = dir.path / "broken.c";
    WriteFile(broken, "int main(void){ return x; }\n");
    // The folder has a case, so status 2 can only come from the failed build.
    SaveCases(broken, {{"", ""}});
    SCommandRun run = RunCommand(broken);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("编译失败"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("broken.c:1"), std::string::npos) << run.err;

    // This source builds, but no cases are saved for it, so the missing folder is what gets
    // reported.
    const fs::path lonely = dir.path / "lonely.c";
    WriteFile(lonely, kSum);
    run = RunCommand(lonely);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("lonely.tests 不存在"), std::string::npos) << run.err;

    run = RunCommand(dir.path / "missing.c");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("找不到文件"), std::string::npos) << run.err;

    std::ostringstream out, err;
    EXPECT_EQ(judgecommand::Run({"--test"}, out, err, SBuildEnvironment::Current(), TARN_JUDGE_HELPER), 2);
    EXPECT_NE(err.str().find("用法"), std::string::npos);
}

} // namespace
