/*
 * Stands in for the output pane, the message boxes and the process runner, so that Compile and Run
 * can be tested without a window or a real process. The fakes record each call in public members,
 * and a test reads these afterwards. A started process exists only as its stored completion: it
 * counts as running until the test ends it through Finish or the code under test cancels it. The
 * helpers below write and read real files, and the banner texts are what tests compare output
 * lines with.
 */
#pragma once

#include "compile/CBuildOutput.h"
#include "platform/CProcessRunner.h"
#include "platform/CPromptService.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace buildtest {

namespace fs = std::filesystem;

// The output pane's two lists, as the commands fill them.
struct FakeOutput : CBuildOutput {
    // Clearing removes the caption too, so after the first clear the list holds only lines added
    // since.
    std::vector<std::string> compile{"caption"}; // the pane starts with an item of its own
    std::vector<std::string> run;
    std::vector<std::string> notices;
    int clears = 0;
    std::vector<std::string> shown; // "compile" or "run", each time a list was brought forward
    void ClearCompileList() override { compile.clear(); ++clears; }
    void AddCompileLine(std::string_view t) override { compile.emplace_back(t); }
    void AddRunLine(std::string_view t) override { run.emplace_back(t); }
    void ShowCompileList() override { shown.emplace_back("compile"); }
    void ShowRunList() override { shown.emplace_back("run"); }
    void ShowBuildNotice(std::string_view t) override { notices.emplace_back(t); }
};

struct Message {
    std::string text, caption;
    unsigned type;
};

struct FakePrompts : CPromptService {
    std::vector<Message> shown;
    int MessageBox(std::string_view text, std::string_view caption, unsigned type) override
    {
        shown.push_back({std::string(text), std::string(caption), type});
        return IDOK;
    }
    std::optional<std::string> ChooseOpenFile(std::string_view, std::string_view,
                                              std::string_view) override
    {
        ADD_FAILURE() << "Compile and Run never choose files";
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(std::string_view, std::string_view,
                                              std::string_view) override
    {
        ADD_FAILURE() << "Compile and Run never choose files";
        return std::nullopt;
    }
};

struct StartCall {
    std::string program;
    std::vector<std::string> args;
    std::string workingDir;
};

// Records what would be started; the test finishes the process when it likes.
struct FakeRunner : CProcessRunner {
    std::vector<StartCall> starts, detached;
    // Doubles as the running flag: non-empty from a successful Start until Finish or Cancel.
    Completion pending;
    int cancels = 0;
    bool detachedResult = true;
    std::function<void()> onStart; // looks at the world at the moment of starting

    bool Start(const std::string& program, const std::vector<std::string>& args,
               const std::string& dir, Completion done) override
    {
        // A refused start leaves no trace: the hook is not called and nothing is added to starts.
        if (pending)
            return false;
        // Runs before the call is recorded, so the hook sees starts without the current entry and
        // IsRunning still false.
        if (onStart)
            onStart();
        starts.push_back({program, args, dir});
        pending = std::move(done);
        return true;
    }
    bool IsRunning() const override { return static_cast<bool>(pending); }
    void Cancel() override
    {
        ++cancels;
        // The completion is dropped without being called, so a cancelled process reports no
        // result.
        pending = nullptr;
    }
    bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                       const std::string& dir) override
    {
        // Leaves pending alone, so a detached start works while another process runs and does not
        // make IsRunning true. The call is recorded even when detachedResult makes it fail.
        detached.push_back({program, args, dir});
        return detachedResult;
    }
    void Finish(const SProcessResult& r)
    {
        ASSERT_TRUE(pending);
        // The runner is idle before the completion runs, so the completion may itself call Start.
        // Clearing pending after done would wipe out the process started there.
        Completion done = std::move(pending);
        pending = nullptr;
        done(r);
    }
};

using TempDir = CTempFolder;

inline void WriteFile(const fs::path& p, const std::string& text, bool executable = false)
{
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the content is on file
    // before the permissions change. Binary mode keeps line ends as given.
    std::ofstream(p, std::ios::binary) << text;
    if (executable)
        fs::permissions(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec,
                        fs::perm_options::replace);
}

// A file that can't be opened reads as an empty string, the same as an empty file.
inline std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline const char* const kCompileOk = "========== 编译: 成功 1 个，失败 0 个 ==========";
inline const char* const kCompileFailed = "========== 编译: 成功 0 个，失败 1 个 ==========";
inline const char* const kRunOk = "========== 运行: 成功 1 个，失败 0 个 ==========";
inline const char* const kRunFailed = "========== 运行: 成功 0 个，失败 1 个 ==========";

inline std::string Banner(const std::string& exe)
{
    return "========== 运行报告: 运行了" + exe + " ==========";
}

} // namespace buildtest
