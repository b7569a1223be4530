/*
 * Compiles small C programs and runs them through the real helper to check the verdict each one
 * gets. RunCase judges one program on one case and is used directly for the table, the fork bomb
 * and the programs that cannot run. Start runs a whole set in parallel and reports each case
 * through a callback, with Stop to cut it short and Wait to block until it is over. Many of the
 * programs misbehave on purpose, so the limits and the killing of processes are what keep the
 * tests finite.
 */
#include "judge/CJudgeRunner.h"

#include "judge/JudgeTestSupport.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <signal.h>

namespace {

using namespace judgetest;

const char* const kHelper = TARN_JUDGE_HELPER;

// One row of the table: a program, the case it is given, its limits and the verdict it must get.
struct SProgramCase {
    const char* name;
    const char* source;
    STestCase testCase;
    SJudgeLimits limits;
    EVerdict verdict;
    const char* detailPart; // nullptr: not checked
};

// 300 ms keeps the rows that run into the time limit short, and 64 MB is well below the 200 MB
// that the memory row takes.
const SJudgeLimits kFast{300, 64, false};

class JudgeRunnerPrograms : public ::testing::TestWithParam<SProgramCase> {};

TEST_P(JudgeRunnerPrograms, GiveTheirVerdicts)
{
    const SProgramCase& c = GetParam();
    TempDir dir;
    const std::string exe = Compile(dir, "prog", c.source);
    ASSERT_FALSE(exe.empty());
    // RunCase wants a stop flag; this one is never set, so only the program or its limits can end
    // the run.
    const std::atomic<bool> stop{false};
    const SCaseResult r = CJudgeRunner::RunCase(kHelper, exe, c.testCase, c.limits, stop);
    EXPECT_EQ(r.verdict, c.verdict) << verdict::Name(r.verdict) << ": " << r.detail;
    if (c.detailPart) {
        EXPECT_NE(r.detail.find(c.detailPart), std::string::npos) << r.detail;
    }
}

// Returning 2 when two numbers can't be read turns missing input into a runtime error instead of a
// sum of unset variables.
const char* const kSum = "#include <stdio.h>\nint main(void){long a,b;if(scanf(\"%ld %ld\",&a,&b)!=2)return 2;"
                         "printf(\"%ld\\n\",a+b);return 0;}";

// Some rows need their details. The one that reads too much must meet the end of input twice and
// not hang. The sleeper uses no processor time, so the limit has to count elapsed time too. The
// memory row fills its 200 MB because untouched pages would take no real memory. The Chinese row
// shows that spaces at a line's end and blank last lines don't matter. The endless writer gets 5
// seconds, so that it reaches the output limit before the time limit.
INSTANTIATE_TEST_SUITE_P(
    Verdicts, JudgeRunnerPrograms,
    ::testing::Values(
        SProgramCase{"accepted", kSum, {"1 2\n", "3\n"}, kFast, EVerdict::Accepted, nullptr},
        SProgramCase{"acceptedWithoutFinalNewline", kSum, {"40 2", "42"}, kFast, EVerdict::Accepted, nullptr},
        SProgramCase{"wrongOnTheLastCharacter", kSum, {"1 2\n", "4\n"}, kFast, EVerdict::WrongAnswer,
                     "第 1 行不同：期望 “4”，实际 “3”"},
        SProgramCase{"readsMoreThanThereIs",
                     "#include <stdio.h>\nint main(void){int x,n=0;while(scanf(\"%d\",&x)==1)n++;"
                     "while(scanf(\"%d\",&x)==1)n++;printf(\"%d\\n\",n);return 0;}",
                     {"1 2 3", "3\n"}, kFast, EVerdict::Accepted, nullptr},
        SProgramCase{"chineseOutput",
                     "#include <stdio.h>\nint main(void){printf(\"答案：  5  \\n\\n\");return 0;}",
                     {"", "答案：  5\n"}, kFast, EVerdict::Accepted, nullptr},
        SProgramCase{"endlessLoop", "int main(void){for(;;);}", {"", ""}, kFast, EVerdict::TimeLimit, "0.300 秒"},
        SProgramCase{"sleepsForever", "#include <unistd.h>\nint main(void){for(;;)pause();}", {"", ""}, kFast,
                     EVerdict::TimeLimit, nullptr},
        SProgramCase{"nullPointer", "int main(void){int*p=0;*p=1;return 0;}", {"", ""}, kFast,
                     EVerdict::RuntimeError, "SIGSEGV"},
        SProgramCase{"divisionByZero", "int z;int main(void){return 1/z;}", {"", ""}, kFast,
                     EVerdict::RuntimeError, "算术错误"},
        SProgramCase{"nonZeroReturn", "int main(void){return 3;}", {"", ""}, kFast, EVerdict::RuntimeError,
                     "返回值是 3"},
        SProgramCase{"tooMuchMemory",
                     "#include <stdlib.h>\n#include <string.h>\nint main(void){char*p=malloc(200<<20);"
                     "if(!p)return 9;memset(p,1,200<<20);return p[12345]-1;}",
                     {"", ""}, kFast, EVerdict::MemoryLimit, "64 MB"},
        SProgramCase{"tooMuchOutput",
                     "#include <stdio.h>\nint main(void){static char b[65536];for(int i=0;i<65536;i++)b[i]='x';"
                     "for(;;)fwrite(b,1,sizeof b,stdout);}",
                     {"", ""}, SJudgeLimits{5000, 64, false}, EVerdict::OutputLimit, "64 MB"}),
    [](const auto& info) { return std::string(info.param.name); });

// Processes still there (a zombie is gone for good).
bool Alive(int pid)
{
    // The stat line reads like "12 (bomb) S ...": the state letter is two places after the bracket
    // that closes the name. A name may hold brackets itself, so the last one is searched for. For
    // a process that is gone, the file can't be opened, the text stays empty and the answer is
    // false.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), {});
    const auto paren = text.rfind(')');
    return paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] != 'Z';
}

TEST(JudgeRunner, AForkBombIsKilledWithItsWholeGroup)
{
    TempDir dir;
    const fs::path pids = dir.path / "pids";
    // Each process forks twice, three levels deep, and every one of them waits for ever; their
    // numbers go to a file so that the test can look for them afterwards.
    const std::string source =
        "#include <stdio.h>\n#include <unistd.h>\nint main(void){int d;for(d=0;d<3;d++){fork();fork();}"
        "FILE*f=fopen(\"" + pids.string() + "\",\"a\");fprintf(f,\"%d\\n\",getpid());fclose(f);for(;;)pause();}";
    const std::string exe = Compile(dir, "bomb", source);
    ASSERT_FALSE(exe.empty());
    const std::atomic<bool> stop{false};
    // Time enough for all of them to start on a busy machine.
    const SCaseResult r = CJudgeRunner::RunCase(kHelper, exe, {"", ""}, SJudgeLimits{1000, 64, false}, stop);
    EXPECT_EQ(r.verdict, EVerdict::TimeLimit);
    // RunCase has returned by now, so every process that wrote its number must already be dead,
    // children and grandchildren included.
    std::istringstream list(ReadFile(pids));
    int pid = 0, count = 0;
    while (list >> pid) {
        ++count;
        EXPECT_FALSE(Alive(pid)) << pid;
    }
    // Two forks multiply the processes by 4, and three rounds make 4 * 4 * 4 = 64. Asking for 16
    // leaves room for a slow machine, yet proves that the loop above had real processes to look
    // for.
    EXPECT_GE(count, 16);
}

TEST(JudgeRunner, RunsEveryCaseInParallelAndStops)
{
    TempDir dir;
    const std::string exe = Compile(dir, "sum", kSum);
    ASSERT_FALSE(exe.empty());
    STestSet set;
    set.limits = kFast;
    // The program prints i + 1. Case 4 expects 6 where 5 comes out, so exactly one verdict differs
    // and a mixed-up index would show.
    for (int i = 0; i < 7; ++i)
        set.cases.push_back({std::to_string(i) + " 1\n", std::to_string(i + (i == 4 ? 2 : 1)) + "\n"});
    CJudgeRunner runner(kHelper);
    std::mutex lock;
    std::map<int, EVerdict> verdicts;
    std::condition_variable ended;
    bool allDone = false;
    ASSERT_TRUE(runner.Start(exe, set, [&](const SCaseResult& r) {
        // Cases run side by side, so callbacks may come from different threads and the map needs
        // the lock.
        std::lock_guard guard(lock);
        // emplace reports false for an index already in the map, so this fails if a case is
        // reported twice.
        EXPECT_TRUE(verdicts.emplace(r.index, r.verdict).second);
    }, [&] {
        std::lock_guard guard(lock);
        allDone = true;
    }, 3));
    // Wait must not return before the last callback has finished, because the flag and the map are
    // read below without the lock.
    runner.Wait();
    EXPECT_TRUE(allDone);
    ASSERT_EQ(verdicts.size(), 7u);
    for (const auto& [index, v] : verdicts)
        EXPECT_EQ(v, index == 4 ? EVerdict::WrongAnswer : EVerdict::Accepted) << index;

    // Endless cases under a long limit: a stop ends them all.
    const std::string loop = Compile(dir, "loop", "#include <unistd.h>\nint main(void){for(;;)pause();}");
    // Ten minutes per case: the test can only end soon if Stop really kills the waiting programs.
    set.limits.timeLimitMs = 600000;
    // The old verdicts must go first: emplace doesn't overwrite, so they would otherwise hide the
    // new ones.
    verdicts.clear();
    ASSERT_TRUE(runner.Start(loop, set, [&](const SCaseResult& r) {
        std::lock_guard guard(lock);
        verdicts.emplace(r.index, r.verdict);
    }, {}, 2));
    runner.Stop();
    runner.Wait();
    // A stop loses no case: all seven report, whether or not their program had started.
    ASSERT_EQ(verdicts.size(), 7u);
    for (const auto& [index, v] : verdicts)
        EXPECT_EQ(v, EVerdict::Stopped) << index;
}

TEST(JudgeRunner, ProgramsThatCannotRun)
{
    TempDir dir;
    const std::atomic<bool> stop{false};
    // A missing program is a case that never ran, which must not be blamed on the program as a
    // runtime error.
    SCaseResult r = CJudgeRunner::RunCase(kHelper, (dir.path / "missing").string(), {"", ""}, kFast, stop);
    EXPECT_EQ(r.verdict, EVerdict::NotRun);
    EXPECT_NE(r.detail.find("程序无法运行"), std::string::npos) << r.detail;
    // Here the program is fine and the helper is missing, so the message has to name the helper.
    r = CJudgeRunner::RunCase((dir.path / "no-helper").string(), "/bin/true", {"", ""}, kFast, stop);
    EXPECT_EQ(r.verdict, EVerdict::NotRun);
    EXPECT_NE(r.detail.find("tarnc-judge"), std::string::npos) << r.detail;
    // Executable bits on a file that is not a program: the exec fails in the helper's child.
    WriteFile(dir.path / "junk", "not a program");
    // The execute bits let the file pass for a program until the exec itself fails, which is why
    // the verdict differs from that of a missing file although the message is the same.
    fs::permissions(dir.path / "junk", fs::perms::owner_all);
    r = CJudgeRunner::RunCase(kHelper, (dir.path / "junk").string(), {"", ""}, kFast, stop);
    EXPECT_EQ(r.verdict, EVerdict::RuntimeError);
    EXPECT_NE(r.detail.find("程序无法运行"), std::string::npos) << r.detail;
}

} // namespace
