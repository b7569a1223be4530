#pragma once

#include "judge/CCaseSheet.h"
#include "judge/CCompanionListener.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <string>

class CBriskApp;
class CBuildCommands;
class CDocument;
class CJudgeRunner;
class CMainFrame;
class CTestsPane;
struct SCompanionProblem;

// The test cases in the program: a sheet of cases for each open document, shown in the 测试
// pane while its document is active and written to its folder shortly after each edit;
// 运行测试 (saves, builds when the source is newer than its program, runs off the event loop)
// and 停止测试; the browser extension's problems, each a new document with its cases.
class CTestRunController : public QObject {
    Q_OBJECT
public:
    CTestRunController(CBriskApp& app, CMainFrame& frame, CBuildCommands& build);
    ~CTestRunController() override;

    void OnRunTests();
    void OnStopTests();
    bool CanRunTests() const;
    bool IsRunning() const;
    // From the application: Compile started (true) or ended (false).
    void OnCompilingChanged(bool compiling);
    // A document's name changed (Save As, a first save): its cases go along.
    void OnDocumentRenamed(const CDocument& doc);
    // Writes every sheet that is ahead of its folder (the timer does it after an edit).
    void SaveAll();

    // Switches the browser extension's listener on or off and remembers it in the settings.
    bool SetCompanionEnabled(bool on);
    bool IsCompanionListening() const { return m_companion.IsListening(); }
    int CompanionPort() const { return m_companion.Port(); }
    // A problem that arrived: a new document from the template with its cases.
    void OnProblem(const SCompanionProblem& problem);

    // 导入 and 导出 of the pane: a folder of *.in with *.out (or *.ans).
    void OnImport();
    void OnExport();
    // How a folder is chosen (empty: cancelled); tests answer without a dialog.
    std::function<QString(const QString& caption)> chooseFolder;

    // The sheet shown (null without a document).
    CCaseSheet* ActiveSheet() const { return m_shown; }
    void SetHelperPath(std::string path) { m_helper = std::move(path); }

    static constexpr const char* kProblemFolderEntry = "ProblemFolder";
    static constexpr int kSaveDelayMs = 300;

private:
    void ShowActiveDocument();
    CCaseSheet& SheetFor(const CDocument& doc);
    void StartJudge();
    void OnCaseDone(int index);
    void OnAllDone();
    void ShowPane();
    void SetStatus(const QString& text);

    CBriskApp& m_app;
    CMainFrame& m_frame;
    CTestsPane& m_pane;
    CBuildCommands& m_build;
    std::string m_helper;
    std::map<const CDocument*, std::unique_ptr<CCaseSheet>> m_sheets;
    CCaseSheet* m_shown = nullptr;
    QTimer m_saveTimer;

    // The run: its sheet, its program, and the build it waits for.
    CCaseSheet* m_runSheet = nullptr;
    std::string m_exePath;
    bool m_waitingForBuild = false;
    std::optional<std::filesystem::file_time_type> m_exeTimeBefore;
    std::unique_ptr<CJudgeRunner> m_runner;
    CCompanionListener m_companion;
};
