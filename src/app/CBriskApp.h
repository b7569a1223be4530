#pragma once

#include "document/CMultiDocTemplate.h"
#include "document/CRecentFileList.h"
#include "frame/CWinAppEx.h"
#include "journal/CJournalFolder.h"
#include "platform/CDocument.h"
#include "platform/qt/CQtDialog.h"
#include "platform/qt/CQtPrintService.h"
#include "platform/qt/CQtProgressIndicator.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class CBriskDoc;
class CBuildCommands;
class CCodeAssist;
class CCompileListLinks;
class CConsoleLauncher;
class CDebugController;
class CChildFrame;
class CMainFrame;
class CProcessRunner;
class CTestRunController;
class QDialog;
class QWidget;
class Splash;

// What the user chose to do with the unsaved work of an earlier run.
struct SJournalChoice {
    enum EAction { Later, RestoreAll, RestoreSelected, Discard } action = Later;
    std::vector<std::size_t> selected; // for RestoreSelected
};

// How the program starts; the defaults are the real start.
struct SStartupOptions {
    int splashDelayMs = 3000;
    // Called while the splash is on screen.
    std::function<void(Splash&)> onSplashShown;
    // Called once the main window exists (before any document is opened), so that
    // prompts can be centred on it.
    std::function<void(QWidget&)> onMainFrameCreated;
};

// The application: starts the program (splash, main window, the command line), owns the
// documents and their windows, and handles the application-wide commands: New, Open, the
// recently-used files, New Window, About, Print Setup and Exit.
class CBriskApp : public CWinAppEx, public CDocumentSite {
public:
    CBriskApp(CProfile& profile, CPromptService& prompts, CProcessRunner& runner);
    ~CBriskApp() override;
    CBriskApp(const CBriskApp&) = delete;
    CBriskApp& operator=(const CBriskApp&) = delete;

    // The start-up in its fixed order. arguments excludes the program name. False when the
    // program must end at once (for instance the file named cannot be opened).
    bool InitInstance(const QStringList& arguments, const SStartupOptions& options = {});
    // The same with the arguments as the system's bytes (file names need not be UTF-8).
    bool InitInstance(const std::vector<std::string>& arguments, const SStartupOptions& options = {});
    int ExitInstance();
    // Registers the context menus "编辑" (119) and "资源管理器" (174).
    void PreLoadState();

    CMainFrame* GetMainWnd() const { return m_pMainWnd.get(); }
    CMultiDocTemplate& DocTemplate() { return m_template; }
    CRecentFileList& RecentFiles() { return m_recentFiles; }
    CBuildCommands* BuildCommands() const { return m_build.get(); }
    CCompileListLinks* CompileListLinks() const { return m_compileLinks.get(); }
    CTestRunController* Tests() const { return m_tests.get(); }
    CDebugController* Debugger() const { return m_debug.get(); }
    CConsoleLauncher* Consoles() const { return m_consoles.get(); }
    CCodeAssist* CodeAssist() const { return m_assist.get(); }
    CQtPrintService& Printing() { return m_printing; }
    std::vector<CBriskDoc*> Documents() const;
    std::vector<CChildFrame*> FramesOf(const CDocument& doc) const;
    // Milliseconds from the end of the splash to the main window being shown.
    qint64 StartupMs() const { return m_startupMs; }

    // ---- Commands -------------------------------------------------------------------
    CBriskDoc* OnFileNew();
    void OnFileOpen();
    // Opens path as a document, or activates the window of the document already showing
    // it. Null when it cannot be opened (the user was told).
    CBriskDoc* OpenDocument(const std::string& path);
    CChildFrame* OnWindowNew();
    void OnAppAbout();
    void OnFilePrintSetup();
    void OnOpenRecentFile(UINT id);
    // An allocation failed inside an event handler: the program goes on, and says so.
    void ReportOutOfMemory();

    // ---- Unsaved work ----------------------------------------------------------------
    // Writes every document's pending journal records (the timer does this about a second
    // after a change).
    void FlushJournals();
    // Offers the work that earlier runs left unsaved; start-up calls it.
    void RestoreJournals();
    CJournalFolder& Journals() { return m_journals; }
    // Asks about documents whose files another program changed or removed; the program
    // does this when it becomes active again and before Compile.
    void CheckDiskChanges();
    // How the user is asked; tests answer without a dialog.
    using JournalChooser = std::function<SJournalChoice(const std::vector<SOrphanJournal>&)>;
    void SetJournalChooser(JournalChooser chooser) { m_journalChooser = std::move(chooser); }

    // ---- CWinAppEx --------------------------------------------------------------------
    bool OpenDocumentFile(const std::string& path) override { return OpenDocument(path) != nullptr; }
    bool SaveAllModified() override;
    void CloseAllDocuments() override;
    std::vector<std::string> RecentFileMenuTexts() const override;

    // ---- CDocumentSite ----------------------------------------------------------------
    CPromptService& Prompts() override { return GetPrompts(); }
    std::string_view AppName() const override;
    std::string_view FilterName() const override { return m_filterName; }
    void AddToRecentFileList(const std::string& path) override;
    void CloseDocument(CDocument& doc) override;
    void DocumentTitleChanged(CDocument& doc) override;
    CProgressIndicator* Progress() override { return &m_progress; }

    // How modal dialogs (About, Print Setup) are run; tests record instead of blocking.
    using DialogRunner = std::function<int(QDialog&)>;
    void SetDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }
    int RunModalDialog(QDialog& dialog) override { return m_dialogRunner(dialog); }

    // Deletes the windows and documents closed so far. Closing only hides them, since a
    // window may be closed from inside its own event handling; this runs by itself once
    // control is back in the event loop.
    void FlushClosed();

private:
    CChildFrame* CreateFrame(CBriskDoc& doc);
    void OnFrameClose(CChildFrame& frame);
    void BuryFrame(CChildFrame& frame);
    void RetitleFrames(const CDocument& doc);
    void ScheduleFlush();
    void RegisterCommands();
    // The debug menu's commands (CBriskAppDebug.cpp).
    void RegisterDebugCommands();
    void SetUpDebugger();
    void SetUpJournals();
    // The help while typing, its status bar label and its commands (CBriskAppAssist.cpp).
    void SetUpCodeAssist();
    // Opens the text an earlier run's journal rebuilds as a modified document.
    void RestoreJournal(SOrphanJournal& orphan);

    CProcessRunner& m_runner;
    CMultiDocTemplate m_template;
    std::string m_filterName;
    CRecentFileList m_recentFiles;
    std::vector<std::unique_ptr<CBriskDoc>> m_documents;
    std::unique_ptr<CMainFrame> m_pMainWnd;
    // The consoles Run opens; they go with the application.
    std::unique_ptr<CConsoleLauncher> m_consoles;
    std::unique_ptr<CBuildCommands> m_build;
    std::unique_ptr<CCompileListLinks> m_compileLinks;
    std::unique_ptr<CTestRunController> m_tests;
    // Goes first: a session it stops still talks to the consoles and the frame.
    std::unique_ptr<CDebugController> m_debug;
    // Help while typing: goes after the windows and before the documents it listens to.
    std::unique_ptr<CCodeAssist> m_assist;
    std::vector<std::unique_ptr<CChildFrame>> m_closedFrames;
    std::vector<std::unique_ptr<CBriskDoc>> m_closedDocuments;
    DialogRunner m_dialogRunner;
    // The editor's dialogs (Find, Replace) go through m_dialogRunner as well.
    CQtDialogRunner m_editorDialogs;
    CQtProgressIndicator m_progress;
    // Print, Print Preview and Print Setup share one printer for the session.
    CQtPrintService m_printing;
    QObject m_deferred; // receiver of queued calls: they die with the application
    CJournalFolder m_journals;
    QTimer m_journalTimer;
    JournalChooser m_journalChooser;
    bool m_bJournalWarned = false;
    bool m_bCheckingDisk = false;
    bool m_bFlushPending = false;
    qint64 m_startupMs = -1;
};
