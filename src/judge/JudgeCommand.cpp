/*
 * Runs a program's test cases from the command line, compiling the source first when its
 * executable is missing or older. Run goes through the steps in order: arguments, source file,
 * build, loading of the cases, judging, total. Verdicts and the total go to out, while usage,
 * build messages and problems with the cases go to err. Two small adapters stand in for the
 * build's output panes and dialogs, so the same build commands work with streams alone.
 */
#include "judge/JudgeCommand.h"

#include "compile/CBuildOutput.h"
#include "console/ProgramEndReport.h"
#include "judge/CBlockingProcessRunner.h"
#include "judge/CJudgeRunner.h"
#include "judge/CaseStore.h"
#include "platform/CProfile.h"
#include "platform/CPromptService.h"

#include <filesystem>
#include <map>
#include <mutex>

namespace fs = std::filesystem;

namespace judgecommand {

namespace {

constexpr const char* kUsage = "用法：tarnc --test 文件.c";

// Compile's report goes to the error stream, as a compiler's would.
class CStreamBuildOutput : public CBuildOutput {
public:
    explicit CStreamBuildOutput(std::ostream& err) : m_err(err) {}
    void ClearCompileList() override {}
    void AddCompileLine(std::string_view text) override
    {
        // The test for empty text also protects back(), which needs at least one character.
        if (!text.empty())
            m_err << text << (text.back() == '\n' ? "" : "\n");
    }
    void AddRunLine(std::string_view) override {}
    void ShowCompileList() override {}
    void ShowRunList() override {}
    void ShowBuildNotice(std::string_view text) override { m_err << text << "\n"; }

private:
    std::ostream& m_err;
};

// Answers when nobody is there to ask: a message is printed and counts as confirmed with OK, and a
// file choice comes back empty.
class CStreamPrompts : public CPromptService {
public:
    explicit CStreamPrompts(std::ostream& err) : m_err(err) {}
    int MessageBox(std::string_view text, std::string_view, unsigned) override
    {
        m_err << text << "\n";
        return IDOK;
    }
    std::optional<std::string> ChooseOpenFile(std::string_view, std::string_view, std::string_view) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(std::string_view, std::string_view, std::string_view) override
    {
        return std::nullopt;
    }

private:
    std::ostream& m_err;
};

std::string CaseLine(const SCaseResult& r)
{
    std::string line = "测试 " + std::to_string(r.index + 1) + "：" + verdict::Name(r.verdict);
    // A case that was not run or was stopped gets no time and memory figures.
    if (r.verdict != EVerdict::NotRun && r.verdict != EVerdict::Stopped)
        line += "  用时 " + programend::FormatSeconds(r.seconds) + " 秒  内存 " +
                programend::FormatMegabytes(r.memoryKb) + " MB";
    if (!r.detail.empty())
        line += "  " + r.detail;
    return line;
}

} // namespace

bool IsTestCommand(const std::vector<std::string>& args)
{
    return !args.empty() && args.front() == kOption;
}

bool NeedsBuild(const std::string& sourcePath, const std::string& exePath)
{
    std::error_code ec;
    const auto exeTime = fs::last_write_time(exePath, ec);
    // An executable whose time cannot be read counts as missing.
    if (ec)
        return true;
    const auto sourceTime = fs::last_write_time(sourcePath, ec);
    // Equal times count as up to date. If the source's time cannot be read the answer is true,
    // which leaves it to the build to report the trouble.
    return ec || sourceTime > exeTime;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const SBuildEnvironment& env, const std::string& helper)
{
    if (args.size() != 2 || !IsTestCommand(args)) {
        err << kUsage << "\n";
        return 2;
    }
    std::error_code ec;
    fs::path source = fs::absolute(args[1], ec);
    // The path as typed still serves when no absolute one can be made.
    if (ec)
        source = args[1];
    if (!fs::is_regular_file(source, ec)) {
        err << "找不到文件 " << source.string() << "。\n";
        return 2;
    }
    const std::string sourcePath = source.string();
    const std::string exePath = CBuildCommands::ExecutablePathFor(sourcePath);
    if (NeedsBuild(sourcePath, exePath)) {
        CStreamBuildOutput output(err);
        CStreamPrompts prompts(err);
        CBlockingProcessRunner runner;
        CMemoryProfile profile;
        CBuildCommands build(output, prompts, runner, profile, env);
        // Built when the compiler wrote the executable anew: a source dated in the future
        // stays newer than it, and warnings are no failure.
        const auto before = fs::last_write_time(exePath, ec);
        // Without an earlier executable there is no time to compare, and its mere presence after
        // the build is enough.
        const bool existed = !ec;
        build.OnCompile(sourcePath);
        runner.WaitForCompletion();
        const auto after = fs::last_write_time(exePath, ec);
        if (ec || (existed && after == before)) {
            err << "编译失败，没有运行测试。\n";
            return 2;
        }
    }
    const std::string folder = casestore::FolderFor(sourcePath);
    const SCaseLoad load = casestore::Load(folder);
    // These are only reported; the cases that did load are still run.
    for (const std::string& problem : load.problems)
        err << problem << "\n";
    if (load.set.cases.empty()) {
        err << "没有测试：" << folder << (load.folderFound ? " 中没有 .in 文件。" : " 不存在。") << "\n";
        return 2;
    }

    // Lines in the order of the cases, each as soon as the ones before it are known.
    std::mutex lock;
    // Results that came before their turn, by case index. If 2, 0 and 1 arrive in that order, 2
    // waits, 0 is printed at once, and 1 is printed together with 2. A case that never reported
    // would hold back all later ones.
    std::map<int, SCaseResult> waiting;
    int nextToPrint = 0, passed = 0;
    CJudgeRunner judge(helper);
    // The callback uses these locals by reference. They are declared before judge and so outlive
    // it. The lock covers the map, both counters and the writing, so calls may come from several
    // threads.
    judge.Start(exePath, load.set, [&](const SCaseResult& r) {
        std::lock_guard guard(lock);
        waiting.emplace(r.index, r);
        for (auto it = waiting.find(nextToPrint); it != waiting.end(); it = waiting.find(nextToPrint)) {
            out << CaseLine(it->second) << "\n" << std::flush;
            passed += it->second.verdict == EVerdict::Accepted;
            waiting.erase(it);
            ++nextToPrint;
        }
    });
    // passed is read below without the lock, so the wait must come first.
    judge.Wait();
    const int total = int(load.set.cases.size());
    out << "通过 " << passed << " 个，共 " << total << " 个。\n";
    return passed == total ? 0 : 1;
}

} // namespace judgecommand
