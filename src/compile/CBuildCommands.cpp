#include "compile/CBuildCommands.h"

#include "compile/CBuildOutput.h"
#include "compile/CExecutableSearch.h"
#include "compile/CProgramConsole.h"
#include "compile/CTerminalCommand.h"
#include "compile/SourceChecks.h"
#include "platform/CProfile.h"
#include "platform/CPromptService.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {
constexpr const char* kSaveFirst = "请先保存文件";
constexpr const char* kPipeFailed =
    "与编译器的联系断开，编译器可能被损坏或程序被损坏，请重新安装程序。按确定后退出程序。";
constexpr const char* kProcessFailed =
    "无法创建新进程，请检查权限，程序可能被损坏，请重新安装程序。按确定后退出程序。";
constexpr const char* kReportHeader = "编译结果：";
constexpr const char* kCompileSucceeded = "========== 编译: 成功 1 个，失败 0 个 ==========";
constexpr const char* kCompileFailed = "========== 编译: 成功 0 个，失败 1 个 ==========";
constexpr const char* kRunBannerBefore = "========== 运行报告: 运行了";
constexpr const char* kRunBannerAfter = " ==========";
constexpr const char* kRunSucceeded = "========== 运行: 成功 1 个，失败 0 个 ==========";
constexpr const char* kRunFailed = "========== 运行: 成功 0 个，失败 1 个 ==========";

#ifdef _WIN32
constexpr const char* kCompilerFile = "tcc.exe";
#else
constexpr const char* kCompilerFile = "tcc";
#endif
} // namespace

std::string CBuildCommands::s_szLastExePath;
std::string CBuildCommands::s_lastExeEncoding = "UTF-8";

SBuildEnvironment SBuildEnvironment::Current()
{
    SBuildEnvironment env;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec)
        env.programDir = self.parent_path().string();
    if (const char* path = std::getenv("PATH"))
        env.searchPath = path;
    const auto var = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    env.lcAll = var("LC_ALL");
    env.lcCtype = var("LC_CTYPE");
    env.lang = var("LANG");
    env.localeCodeset = &CTerminalCommand::InstalledCodeset;
    return env;
}

CBuildCommands::CBuildCommands(CBuildOutput& output, CPromptService& prompts,
                               CProcessRunner& runner, CProfile& profile, SBuildEnvironment env)
    : m_output(output), m_prompts(prompts), m_runner(runner), m_profile(profile),
      m_env(std::move(env))
{
}

CBuildCommands::~CBuildCommands()
{
    // Whoever listens may be going away too.
    onCompilingChanged = nullptr;
    Cancel();
}

std::string CBuildCommands::ExecutablePathFor(const std::string& sourcePath)
{
    fs::path exe(sourcePath);
#ifdef _WIN32
    exe.replace_extension(".exe");
#else
    // fs::path finds the extension in the file name alone, and a leading dot (".c") is part
    // of the name, not an extension: the result can never be the source itself.
    if (exe.filename().has_extension())
        exe.replace_extension();
    else
        exe += ".out";
#endif
    return exe.string();
}

void CBuildCommands::OnCompile(std::string_view documentPath, bool bDocumentModified,
                               std::string_view encoding)
{
    if (m_bCompiling || m_bHeld)
        return;
    if (documentPath.empty()) {
        m_prompts.MessageBox(kSaveFirst, kCaption, MB_OK);
        return;
    }
    std::error_code ec;
    fs::path source = fs::absolute(fs::path(documentPath), ec);
    if (ec)
        source = fs::path(documentPath);
    const std::string sourcePath = source.string();
    const std::string exePath = ExecutablePathFor(sourcePath);

    m_output.ClearCompileList();
    m_output.ShowCompileList();
    if (!m_bDebugBuild) {
        s_szLastExePath = exePath;
        s_lastExeEncoding = encoding;
    }
    m_compiledSource = sourcePath;
    ++m_compileCount;
    if (bDocumentModified)
        m_output.ShowBuildNotice(kUnsavedNotice);

    std::string compiler = CExecutableSearch::FindInFolder(kCompilerFile, m_env.programDir);
    if (compiler.empty())
        compiler = CExecutableSearch::FindOnPath(kCompilerFile, m_env.searchPath);
    if (compiler.empty()) {
        Report(std::string("找不到编译器 ") + kCompilerFile + "：程序所在的文件夹（" +
               m_env.programDir + "）和 PATH 中都没有这个程序，请安装 tcc。");
        return;
    }

    // The maths library is a library of its own here, not part of the C library: without
    // it a program using sqrt from <math.h> would not link.
    // tcc writes the source's name unescaped into a string of its own, so a quote in a
    // folder name would break the build: it runs in the source's folder and is given names
    // only, as "./name", which also keeps "-x.c" from reading as an option.
    const std::string sourceArg = (fs::path(".") / source.filename()).string();
    const std::string exeArg = (fs::path(".") / fs::path(exePath).filename()).string();
    m_compilerPath = compiler;
    SetCompiling(true);
    std::vector<std::string> args{sourceArg, "-o", exeArg, "-lm"};
    if (m_bDebugBuild)
        args = m_debugArgs;
    const bool started = m_runner.Start(compiler, args,
                                        source.parent_path().string(),
                                        [this](const SProcessResult& r) { OnCompilerDone(r); });
    if (!started) {
        SetCompiling(false);
        Report("无法启动编译器 " + compiler + "：另一个进程仍在运行。");
    }
}

void CBuildCommands::OnDebugBuild(std::string_view documentPath, std::vector<std::string> compilerArgs,
                                  std::function<void(bool bOk)> done)
{
    if (m_bCompiling || m_bHeld) {
        if (done)
            done(false);
        return;
    }
    m_debugArgs = std::move(compilerArgs);
    m_bDebugBuild = true;
    m_afterDebugBuild = std::move(done);
    OnCompile(documentPath);
    m_bDebugBuild = false;
    if (!m_bCompiling)
        if (auto after = std::exchange(m_afterDebugBuild, nullptr))
            after(false);
}

void CBuildCommands::OnCompileAndRun(std::string_view documentPath, std::string_view encoding)
{
    if (m_bCompiling || m_bHeld)
        return;
    OnCompile(documentPath, false, encoding);
    m_bRunAfterCompile = m_bCompiling;
}

void CBuildCommands::SetCompiling(bool bCompiling)
{
    m_bCompiling = bCompiling;
    if (onCompilingChanged)
        onCompilingChanged(bCompiling);
}

void CBuildCommands::OnCompilerDone(const SProcessResult& result)
{
    SetCompiling(false);
    const bool bRun = std::exchange(m_bRunAfterCompile, false);
    auto afterDebug = std::exchange(m_afterDebugBuild, nullptr);
    if (afterDebug && result.start == EProcessStart::Started) {
        const bool ok = result.output.empty() && !result.crashed && result.exitCode == 0;
        if (!result.output.empty() || ok)
            Report(result.output, OwnWarningsFor(m_compiledSource));
        else
            Report("编译器 " + m_compilerPath + " 没有成功结束，没有输出任何信息。");
        afterDebug(ok);
        return;
    }
    if (afterDebug)
        afterDebug(false);
    switch (result.start) {
    case EProcessStart::Started:
        if (!result.output.empty() || (!result.crashed && result.exitCode == 0)) {
            Report(result.output, OwnWarningsFor(m_compiledSource));
            // The same verdict as the report's: silence from a compiler that ended well.
            if (bRun && result.output.empty())
                OnRun();
        } else if (result.crashed) {
            // Silent, yet no executable can be trusted: never call this a success.
            Report("编译器 " + m_compilerPath + " 异常终止，没有输出任何信息。");
        } else {
            Report("编译器 " + m_compilerPath + " 以退出代码 " + std::to_string(result.exitCode) +
                   " 结束，没有输出任何信息。");
        }
        return;
    case EProcessStart::ProgramFailed:
        Report("无法启动编译器 " + m_compilerPath + "：" + result.errorText);
        return;
    case EProcessStart::PipeFailed:
        m_prompts.MessageBox(kPipeFailed, kCaption, MB_OK);
        break;
    case EProcessStart::ProcessFailed:
        m_prompts.MessageBox(kProcessFailed, kCaption, MB_OK);
        break;
    }
    // Last thing we do: ending the program may destroy this object.
    if (onFatal)
        onFatal();
}

std::string CBuildCommands::OwnWarningsFor(const std::string& sourcePath)
{
    std::ifstream in(sourcePath, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(std::move(line));
    // Named as the compiler names the file, so that the list leads to it the same way.
    const std::string file = (fs::path(".") / fs::path(sourcePath).filename()).string();
    std::string text;
    for (const sourcecheck::SHint& hint : sourcecheck::OwnWarnings(lines))
        text += sourcecheck::FormatHint(file, hint) + "\n";
    return text;
}

void CBuildCommands::Report(std::string_view captured, std::string_view ownWarnings)
{
    m_output.AddCompileLine(kReportHeader);
    // Ours after the compiler's: they do not change the verdict.
    if (ownWarnings.empty())
        m_output.AddCompileLine(captured);
    else if (captured.empty())
        m_output.AddCompileLine(ownWarnings);
    else
        m_output.AddCompileLine(std::string(captured) + (captured.ends_with('\n') ? "" : "\n") + std::string(ownWarnings));
    m_output.AddCompileLine(captured.empty() ? kCompileSucceeded : kCompileFailed);
}

void CBuildCommands::Cancel()
{
    if (!m_bCompiling)
        return;
    m_runner.Cancel();
    m_bRunAfterCompile = false;
    m_afterDebugBuild = nullptr;
    SetCompiling(false);
}

void CBuildCommands::OnRun()
{
    if (!CanRun())
        return;
    const std::string banner = kRunBannerBefore + s_szLastExePath + kRunBannerAfter;
    const bool started = StartProgram(s_szLastExePath);
    m_output.AddRunLine(started ? kRunSucceeded : kRunFailed);
    m_output.AddRunLine(banner);
    m_output.ShowRunList();
}

bool CBuildCommands::StartProgram(const std::string& exePath)
{
    // A terminal starts whether or not the program exists, so look first: a missing
    // program must not be reported as run.
    if (!CExecutableSearch::IsExecutableFile(exePath))
        return false;
    const std::string folder = fs::path(exePath).parent_path().string();
    // A locale that is not installed (or not UTF-8) makes the program's UTF-8 text garbage:
    // it runs in a UTF-8 locale that exists.
    std::string locale;
    if (m_env.localeCodeset)
        locale = CTerminalCommand::Utf8Locale(m_env.lcAll, m_env.lcCtype, m_env.lang, m_env.localeCodeset);

    const std::string setting = m_profile.GetProfileString(kSettingsSection, kTerminalEntry, "");
    if (std::vector<std::string> terminal = CTerminalCommand::UserTerminal(setting, m_env.searchPath);
        !terminal.empty()) {
        std::vector<std::string> argv = CTerminalCommand::Wrap(terminal, exePath);
        if (!locale.empty()) {
            std::string envTool = CExecutableSearch::FindOnPath("env", m_env.searchPath);
            if (envTool.empty() && CExecutableSearch::IsExecutableFile("/usr/bin/env"))
                envTool = "/usr/bin/env";
            if (!envTool.empty())
                argv.insert(argv.begin(), {envTool, "LC_ALL=" + locale});
        }
        const std::string program = argv.front();
        argv.erase(argv.begin());
        if (m_runner.StartDetached(program, argv, folder))
            return true;
    }
    // Our own console: the default, and what runs the program when the user's terminal is
    // not there.
    if (m_pConsole) {
        SConsoleRequest request;
        request.program = exePath;
        request.workingDir = folder;
        request.environment = {"TERM=xterm-256color", "COLORTERM=truecolor"};
        if (!locale.empty())
            request.environment.push_back("LC_ALL=" + locale);
        request.encoding = s_lastExeEncoding;
        return m_pConsole->Open(request);
    }
    return m_runner.StartDetached(exePath, {}, folder);
}
