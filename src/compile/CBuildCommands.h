#pragma once

#include "platform/CProcessRunner.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class CBuildOutput;
class CProfile;
class CProgramConsole;
class CPromptService;

// Where Compile looks for the compiler and Run for a terminal.
struct SBuildEnvironment {
    std::string programDir; // the folder of our own executable
    std::string searchPath; // PATH syntax
    // The user's locale settings, and how to learn an installed locale's character set
    // (none: the locale is taken as it is).
    std::string lcAll{}, lcCtype{}, lang{};
    std::function<std::string(const std::string&)> localeCodeset{};

    // This process: its executable's folder and its PATH.
    static SBuildEnvironment Current();
};

// The Compile and Run commands of a document window. One instance serves all windows, so
// that a Compile from any window waits for the one running.
class CBuildCommands {
public:
    // The executable the last Compile named; Run starts it, whichever window asks.
    static std::string s_szLastExePath;
    // The encoding of the source the last Compile compiled ("UTF-8" or "GB18030"): the
    // program's strings are in it, so its console speaks it.
    static std::string s_lastExeEncoding;

    CBuildCommands(CBuildOutput& output, CPromptService& prompts, CProcessRunner& runner,
                   CProfile& profile, SBuildEnvironment env = SBuildEnvironment::Current());
    ~CBuildCommands();
    CBuildCommands(const CBuildCommands&) = delete;
    CBuildCommands& operator=(const CBuildCommands&) = delete;

    // Compiles the file at documentPath as it is on disk (empty: never saved). Returns at
    // once; the report arrives in the Compile list when the compiler has finished. Does
    // nothing while a compile is running. A modified document is compiled as last saved,
    // and the status bar says so.
    void OnCompile(std::string_view documentPath, bool bDocumentModified = false,
                   std::string_view encoding = "UTF-8");
    // Starts the last Compile's executable and reports in the Run list: in the terminal the
    // setting names, else in a console of ours. Does nothing while a compile is running: that
    // compile is about to replace the executable.
    void OnRun();
    // Compile, then Run when the compile succeeded (the Compile list says 成功), on the file
    // as saved: the caller saves first.
    void OnCompileAndRun(std::string_view documentPath, std::string_view encoding = "UTF-8");
    // The debugger's build: the same compiler and report in the Compile list, with the
    // compiler's arguments given (run in the source's folder); it never changes what Run
    // starts. done hears whether it succeeded, by the verdict the list shows (成功).
    void OnDebugBuild(std::string_view documentPath, std::vector<std::string> compilerArgs,
                      std::function<void(bool bOk)> done);
    // Where Run opens its consoles (none: the program is started by itself).
    void SetConsole(CProgramConsole* console) { m_pConsole = console; }

    bool IsCompiling() const { return m_bCompiling; }
    // Run has something to wait for: it is offered only while no compile runs, and not while
    // the debugger holds the commands.
    bool CanRun() const { return !m_bCompiling && !m_bHeld; }
    // While a debug session runs, Compile, Run and Compile and Run do nothing (and are greyed).
    void SetHeld(bool bHeld) { m_bHeld = bHeld; }
    bool IsHeld() const { return m_bHeld; }
    // The absolute path of the file the last Compile compiled (empty before any), and a
    // count of the Compiles started, so that what was read of one is not taken for another.
    const std::string& CompiledSource() const { return m_compiledSource; }
    int CompileCount() const { return m_compileCount; }
    // Stops a running compiler without a report: the window is going away.
    void Cancel();

    // Told when a compile starts (true) and when it has ended or was stopped (false).
    std::function<void(bool bCompiling)> onCompilingChanged;
    // The status-bar text while a compile runs.
    static constexpr const char* kCompilingStatus = "正在编译…";

    // Called after the message about a failure of the system itself (no channel to the
    // compiler, no new process): the program then ends as the Exit command does.
    std::function<void()> onFatal;

    // hello.c -> hello; a name without an extension gets ".out". The extension is looked for
    // in the file name only, so the result is never the source and stays in its folder.
    static std::string ExecutablePathFor(const std::string& sourcePath);

    static constexpr const char* kCaption = "Brisk";
    static constexpr const char* kSettingsSection = "Build";
    static constexpr const char* kTerminalEntry = "Terminal";
    static constexpr const char* kCompilerName = "tcc";
    static constexpr const char* kUnsavedNotice = "注意：编译的是上次保存的版本，未保存的修改不在其中。";

private:
    void OnCompilerDone(const SProcessResult& result);
    void SetCompiling(bool bCompiling);
    void Report(std::string_view captured, std::string_view ownWarnings = {});
    // Our own warnings about the source, as lines for the Compile list ("" for none).
    static std::string OwnWarningsFor(const std::string& sourcePath);
    bool StartProgram(const std::string& exePath);

    CBuildOutput& m_output;
    CPromptService& m_prompts;
    CProcessRunner& m_runner;
    CProfile& m_profile;
    SBuildEnvironment m_env;
    CProgramConsole* m_pConsole = nullptr;
    bool m_bCompiling = false;
    bool m_bRunAfterCompile = false;
    std::vector<std::string> m_debugArgs;       // while OnDebugBuild starts the compiler
    bool m_bDebugBuild = false;
    bool m_bHeld = false;
    std::function<void(bool bOk)> m_afterDebugBuild;
    std::string m_compilerPath;
    std::string m_compiledSource;
    int m_compileCount = 0;
};
