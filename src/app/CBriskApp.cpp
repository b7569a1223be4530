/*
 * Takes the program from start-up to exit and owns its documents, its main window and the services
 * around them. InitInstance creates the main frame first, then the build, debug, test and assist
 * services that hang on it, and last the first document. New, Open and New Window all end in
 * CreateFrame, which joins a document to a view and a frame. Closing has two steps: frames and
 * documents move to the closed lists at once and are destroyed later by FlushClosed, because the
 * close request may come from inside the very frame that goes away. Frames are destroyed before
 * the documents their views refer to.
 */
#include "app/CBriskApp.h"
#include "app/CQtApplication.h"

#include "app/CAboutDlg.h"
#include "app/CBriskView.h"
#include "app/CCodeAssist.h"
#include "app/CCompileListLinks.h"
#include "app/CTestRunController.h"
#include "app/CDebugController.h"
#include "app/Splash.h"
#include "compile/CBuildCommands.h"
#include "console/qt/CConsoleLauncher.h"
#include "document/CBriskDoc.h"
#include "frame/CChildFrame.h"
#include "frame/CMainFrame.h"
#include "frame/COutputList.h"
#include "frame/COutputWnd.h"
#include "host/CTextViewWidget.h"
#include "host/FrameTiming.h"
#include "res/icons/ResIcons.h"
#include "res/ResourceIds.h"
#include "res/ResStrings.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QPageSetupDialog>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

// The length is passed along because a string_view need not end in a zero byte.
QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The absolute form of path with "." and ".." folded away, worked on the bytes: a file name
// need not be UTF-8 and must keep every byte.
std::string AbsolutePath(const std::string& path)
{
    // The work is on text alone: symbolic links are not resolved, and the file need not exist.
    std::string full = path;
    if (full.empty() || full[0] != '/') {
        std::string cwd(4096, '\0');
        // ERANGE means that the buffer is too short for the directory name, so it doubles until
        // the name fits.
        while (!::getcwd(cwd.data(), cwd.size()) && errno == ERANGE)
            cwd.resize(cwd.size() * 2);
        cwd.resize(std::strlen(cwd.c_str()));
        full = cwd + "/" + full;
    }
    // With the current directory "/home/a", the path "../b//c.c" becomes "/home/a/../b//c.c": ".."
    // drops "a", the empty part is skipped, and "/home/b/c.c" remains.
    std::vector<std::string> parts;
    std::size_t i = 0;
    // The last part has no "/" after it, so j becomes the full length and i ends one past it,
    // which stops the loop.
    while (i <= full.size()) {
        const std::size_t j = std::min(full.find('/', i), full.size());
        const std::string part = full.substr(i, j - i);
        if (part == "..") {
            // A ".." at the root has nothing to drop and is ignored, as the file system does.
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (const std::string& part : parts)
        out += "/" + part;
    // Everything may have folded away, as in "/a/..", which leaves the root.
    return out.empty() ? std::string("/") : out;
}

} // namespace

CBriskApp::CBriskApp(CProfile& profile, CPromptService& prompts, CProcessRunner& runner)
    : CWinAppEx(profile, prompts), m_runner(runner), m_template(IDR_BriskTYPE),
      m_recentFiles("Recent File List", "File%d", 4, 30),
      m_dialogRunner([](QDialog& dialog) { return dialog.exec(); }),
      m_journals(CJournalFolder::DefaultDir())
{
    m_bHighColourIcons = true;
    SetUpJournals();
    m_filterName = m_template.GetDocString(CMultiDocTemplate::filterName);
    RegisterCommands();
    RegisterDebugCommands();
}

CBriskApp::~CBriskApp()
{
    // The handler holds a pointer to this object, and the Qt application may outlive it.
    if (auto* pApplication = dynamic_cast<CQtApplication*>(QCoreApplication::instance()))
        pApplication->SetOutOfMemoryHandler(nullptr);
    // The test cases are written while their documents and pane still exist.
    m_tests.reset();
    m_debug.reset();
    // Windows go before the documents their views show.
    m_closedFrames.clear();
    if (m_pMainWnd && m_compileLinks) {
        // The list lives until the main window goes, but its two callbacks use m_compileLinks, so
        // they are cut before that object is destroyed.
        COutputList* list = m_pMainWnd->OutputPane().CompileList();
        list->SetAnnotator({});
        list->onGoToMessage = {};
    }
    // The links hold on to the build commands, and those to the output pane of the main window;
    // hence links, build, window.
    m_compileLinks.reset();
    m_build.reset();
    m_pMainWnd.reset();
    m_assist.reset();
    m_closedDocuments.clear();
    m_documents.clear();
}

// Runs from the constructor, before InitInstance has made the window or the test controller, so
// the handlers check those pointers each time they are called.
void CBriskApp::RegisterCommands()
{
    OnCommandId(ID_APP_ABOUT, [this] { OnAppAbout(); });
    OnCommandId(ID_FILE_NEW, [this] { OnFileNew(); });
    OnCommandId(ID_FILE_OPEN, [this] { OnFileOpen(); });
    OnCommandId(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
    OnCommandId(ID_APP_EXIT, [this] {
        if (m_pMainWnd)
            m_pMainWnd->close();
    });
    OnCommandId(ID_WINDOW_NEW, [this] { OnWindowNew(); });
    OnCommandId(ID_RUN_TESTS, [this] {
        if (m_tests)
            m_tests->OnRunTests();
    });
    OnUpdateId(ID_RUN_TESTS, [this](CCmdUI& ui) { ui.Enable(m_tests && m_tests->CanRunTests()); });
    OnCommandId(ID_STOP_TESTS, [this] {
        if (m_tests)
            m_tests->OnStopTests();
    });
    OnUpdateId(ID_STOP_TESTS, [this](CCmdUI& ui) { ui.Enable(m_tests && m_tests->IsRunning()); });
    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](UINT id) { OnOpenRecentFile(id); });
    // With two files in the list, the third entry has offset 2, and 2 < 2 fails, so it is
    // disabled.
    OnUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4,
                  [this](CCmdUI& ui) { ui.Enable(int(ui.m_nID - ID_FILE_MRU_FILE1) < m_recentFiles.Count()); });
}

std::string_view CBriskApp::AppName() const { return ResString(AFX_IDS_APP_TITLE); }

// ---- Start-up ---------------------------------------------------------------------------

bool CBriskApp::InitInstance(const QStringList& arguments, const SStartupOptions& options)
{
    // The Qt arguments become UTF-8 bytes; the other overload does the work.
    std::vector<std::string> bytes;
    for (const QString& arg : arguments)
        bytes.push_back(arg.toStdString());
    return InitInstance(bytes, options);
}

// Returns false when the main frame cannot be loaded or the first document cannot be created or
// opened. In the latter case the main window exists but has not been shown.
bool CBriskApp::InitInstance(const std::vector<std::string>& arguments, const SStartupOptions& options)
{
    if (auto* pApplication = dynamic_cast<CQtApplication*>(QCoreApplication::instance()))
        pApplication->SetOutOfMemoryHandler([this] { ReportOutOfMemory(); });
    QGuiApplication::setWindowIcon(AppIcon());
    m_recentFiles.ReadList(GetProfile());

    // A timed start (see FrameTiming.h) measures the program without its splash.
    if (!frametiming::Enabled()) {
        // The splash runs before any frame exists; closing it must not end the program.
        const bool quitOnClose = QGuiApplication::quitOnLastWindowClosed();
        QGuiApplication::setQuitOnLastWindowClosed(false);
        Splash splash(options.splashDelayMs);
        // The zero timer fires once exec runs the event loop, so the callback sees a running
        // splash. With the splash as its context it cannot fire after the splash is gone.
        if (options.onSplashShown)
            QTimer::singleShot(0, &splash, [&] { options.onSplashShown(splash); });
        splash.exec();
        // The earlier value comes back, rather than a fixed true, so a caller that had switched it
        // off keeps its setting.
        QGuiApplication::setQuitOnLastWindowClosed(quitOnClose);
    }

    // Started after the splash, so m_startupMs leaves out the time the splash was up.
    QElapsedTimer clock;
    clock.start();
    PreLoadState();
    m_pMainWnd = std::make_unique<CMainFrame>(*this);
    if (!m_pMainWnd->LoadFrame()) {
        // Later code takes a non-null m_pMainWnd for a loaded frame.
        m_pMainWnd.reset();
        return false;
    }
    if (options.onMainFrameCreated)
        options.onMainFrameCreated(*m_pMainWnd);
    m_editorDialogs.SetParent(m_pMainWnd.get());
    m_editorDialogs.SetExec([this](QDialog& dialog) { return RunModalDialog(dialog); });
    m_progress.SetParent(m_pMainWnd.get());
    m_printing.SetParent(m_pMainWnd.get());
    m_printing.SetExec([this](QDialog& dialog) { return RunModalDialog(dialog); });
    m_printing.SetPrompts(&GetPrompts(), std::string(AppName()));
    // This needs the output pane, so it can only come after LoadFrame; the links and the test
    // controller below take a reference to it in turn.
    m_build = std::make_unique<CBuildCommands>(m_pMainWnd->OutputPane(), GetPrompts(), m_runner, GetProfile());
    m_consoles = std::make_unique<CConsoleLauncher>();
    m_build->SetConsole(m_consoles.get());
    m_build->onCompilingChanged = [this](bool bCompiling) {
        m_pMainWnd->SetMessageText(bCompiling ? QString::fromUtf8(CBuildCommands::kCompilingStatus) : QString());
        if (m_tests)
            m_tests->OnCompilingChanged(bCompiling);
        // Run's toolbar buttons follow at once, not at the next key.
        m_pMainWnd->ScheduleIdleUpdate();
    };
    // Called from inside the runner's completion: leave it before the frame goes away.
    m_build->onFatal = [this] {
        // The window is the receiver, so the queued call is dropped if the window is destroyed
        // first.
        QMetaObject::invokeMethod(m_pMainWnd.get(), [this] { m_pMainWnd->close(); },
                                  Qt::QueuedConnection);
    };
    SetUpDebugger();
    m_compileLinks = std::make_unique<CCompileListLinks>(*this, *m_build);
    COutputList* compileList = m_pMainWnd->OutputPane().CompileList();
    compileList->SetAnnotator([this](const QString& line) { return m_compileLinks->Annotate(line); });
    compileList->onGoToMessage = [this](const QString& file, int line) { m_compileLinks->GoTo(file, line); };
    m_tests = std::make_unique<CTestRunController>(*this, *m_pMainWnd, *m_build);
    SetUpCodeAssist();

    // Arguments beginning with "-" are switches; a path may begin with "/" here.
    std::string file;
    // Only the first argument that is not a switch is opened: "-x a.c b.c" opens a.c and ignores
    // b.c.
    for (const std::string& arg : arguments)
        if (!arg.empty() && arg[0] != '-' && file.empty())
            file = arg;
    CBriskDoc* pNamed = nullptr;
    if (file.empty()) {
        if (!OnFileNew())
            return false;
    } else if (!(pNamed = OpenDocument(file))) {
        return false;
    }

    m_pMainWnd->show();
    // Covers opening the first document and showing the window, but not the restoring of journals
    // below.
    m_startupMs = clock.elapsed();
    frametiming::Note("shown");
    RestoreJournals();
    // Restored work opens beside the file the user asked for, which stays the one in front.
    if (pNamed)
        if (const auto frames = FramesOf(*pNamed); !frames.empty())
            m_pMainWnd->ActivateChild(frames.front());
    return true;
}

int CBriskApp::ExitInstance()
{
    // Once the event loop has ended a queued flush no longer runs, so whatever is still waiting is
    // destroyed here.
    FlushClosed();
    return 0;
}

void CBriskApp::PreLoadState()
{
    GetContextMenuManager().AddMenu(std::string(ResString(IDS_EDIT_MENU)), IDR_POPUP_EDIT);
    GetContextMenuManager().AddMenu(std::string(ResString(IDS_EXPLORER)), IDR_EXPLORER);
}

// ---- Documents and their windows -----------------------------------------------------------

std::vector<CBriskDoc*> CBriskApp::Documents() const
{
    // A snapshot of plain pointers: m_documents stays the owner, and a caller can walk the result
    // while documents open or close.
    std::vector<CBriskDoc*> docs;
    for (const auto& doc : m_documents)
        docs.push_back(doc.get());
    return docs;
}

std::vector<CChildFrame*> CBriskApp::FramesOf(const CDocument& doc) const
{
    // The frames come in the main window's order, which also decides their numbers in
    // RetitleFrames. Without a main window the result is empty.
    std::vector<CChildFrame*> frames;
    if (m_pMainWnd)
        for (CMDIChildWndEx* child : m_pMainWnd->ChildFrames())
            if (auto* frame = dynamic_cast<CChildFrame*>(child); frame && frame->GetActiveDocument() == &doc)
                frames.push_back(frame);
    return frames;
}

// Gives the document one more view and window; it serves the first window and each further one
// alike. Needs the main window.
CChildFrame* CBriskApp::CreateFrame(CBriskDoc& doc)
{
    auto view = std::make_unique<CBriskView>(doc, GetContextMenuManager());
    // The frame takes over the view below, so the plain pointer is kept for the hooks that follow.
    CBriskView* pView = view.get();
    doc.AddView(pView);
    auto* frame = new CChildFrame(doc, std::move(view), m_build.get());
    pView->SetCommandSink([this](UINT id) { m_pMainWnd->OnCmdMsg(id); });
    pView->SetServices({&GetProfile(), &GetPrompts(), &m_editorDialogs, &m_progress, &m_printing});
    frame->ViewHost()->SetContextMenuHandler([pView](const QPoint& pt) { pView->ShowEditMenu(pt); });
    frame->ViewHost()->SetFileDropHandler([this](const QMimeData& data) {
        m_pMainWnd->activateWindow();
        m_pMainWnd->DropFiles(data);
    });
    // The cast holds because this handler is set only here, on a CChildFrame.
    frame->SetCloseHandler([this](CMDIChildWndEx& child) { OnFrameClose(static_cast<CChildFrame&>(child)); });
    frame->onBeforeCompile = [this] { CheckDiskChanges(); };
    if (m_debug)
        m_debug->WatchHover(frame->ViewHost()->viewport(), pView);
    // m_debug is tested at each call, as the destructor drops the debugger while frames still
    // exist.
    pView->onToggleBreakpoint = [this, pView](int nLine) {
        if (m_debug)
            m_debug->ToggleBreakpoint(*pView, nLine);
    };
    // Asked afresh on each call, so a changed encoding is followed. The reference to the document
    // is another reason why the document must outlive the frame.
    frame->sourceEncoding = [&doc] { return std::string(doc.Encoding() == ENC_GB18030 ? "GB18030" : "UTF-8"); };
    frame->setWindowTitle(FromUtf8(doc.GetTitle()));
    m_pMainWnd->AddChildFrame(frame);
    if (m_assist)
        m_assist->AttachView(*pView, *frame->ViewHost());
    // A second window changes the title of the first as well, from "a.c" to "a.c:1".
    RetitleFrames(doc);
    return frame;
}

CBriskDoc* CBriskApp::OnFileNew()
{
    auto doc = std::make_unique<CBriskDoc>();
    doc->SetSite(this);
    doc->KeepJournal(m_journals);
    // On failure the document dies here with its unique_ptr, before it has entered the list or got
    // a window.
    if (!doc->OnNewDocument())
        return nullptr;
    doc->SetTitle(m_template.NextUntitledTitle());
    CBriskDoc* pDoc = doc.get();
    m_documents.push_back(std::move(doc));
    CreateFrame(*pDoc);
    return pDoc;
}

void CBriskApp::OnFileOpen()
{
    // The dialog starts in the folder of the active document if that has a path ("/src/a.c" gives
    // "/src"), otherwise in the current directory.
    std::string folder = QDir::currentPath().toStdString();
    if (m_pMainWnd)
        if (CMDIChildWndEx* child = m_pMainWnd->ActiveChild())
            if (CDocument* doc = child->GetActiveDocument(); doc && !doc->GetPathName().empty())
                folder = doc->GetPathName().substr(0, doc->GetPathName().rfind('/'));
    const std::string filter = m_filterName + ";;所有文件 (*)";
    // Each chosen file opens; the last one is left active.
    for (const std::string& path : GetPrompts().ChooseOpenFiles("打开", filter, folder))
        OpenDocument(path);
}

// Returns the document for path, already open or newly read, or null when path is empty or the
// file cannot be opened.
CBriskDoc* CBriskApp::OpenDocument(const std::string& path)
{
    if (path.empty())
        return nullptr;
    // Open documents are found by their full path, so "b.c" and "x/../b.c" lead to the same one
    // instead of two copies being edited.
    const std::string full = AbsolutePath(path);
    for (const auto& doc : m_documents) {
        if (doc->GetPathName() == full) {
            if (const auto frames = FramesOf(*doc); !frames.empty())
                m_pMainWnd->ActivateChild(frames.front());
            return doc.get();
        }
    }
    auto doc = std::make_unique<CBriskDoc>();
    doc->SetSite(this);
    doc->KeepJournal(m_journals);
    frametiming::Note("open");
    if (!doc->OnOpenDocument(full))
        return nullptr;
    frametiming::Note("opened", doc->m_textBuffer.LineCount());
    // The path is set only after a successful read, and before CreateFrame, which takes the title
    // from the document.
    doc->SetPathName(full);
    CBriskDoc* pDoc = doc.get();
    m_documents.push_back(std::move(doc));
    CreateFrame(*pDoc);
    return pDoc;
}

CChildFrame* CBriskApp::OnWindowNew()
{
    // Null when no window is active or its document is of another class; then nothing happens.
    CMDIChildWndEx* child = m_pMainWnd ? m_pMainWnd->ActiveChild() : nullptr;
    auto* doc = child ? dynamic_cast<CBriskDoc*>(child->GetActiveDocument()) : nullptr;
    return doc ? CreateFrame(*doc) : nullptr;
}

void CBriskApp::OnFrameClose(CChildFrame& frame)
{
    CDocument* doc = frame.GetActiveDocument();
    // While other views remain, the document stays open and no save prompt is needed. Only the
    // last window asks, and a refusal leaves everything as it was.
    if (doc->Views().size() > 1) {
        BuryFrame(frame);
        RetitleFrames(*doc);
        return;
    }
    if (doc->SaveModified())
        CloseDocument(*doc);
}

// Takes a frame out of use without destroying it, since the caller may be running inside that
// frame's close handler.
void CBriskApp::BuryFrame(CChildFrame& frame)
{
    // Code assist and the document let go of the view first, while the frame still holds it.
    if (auto* view = dynamic_cast<CBriskView*>(frame.View()); view && m_assist)
        m_assist->DetachView(*view);
    if (CDocument* doc = frame.GetActiveDocument())
        doc->RemoveView(frame.GetActiveView());
    frame.SetCloseHandler(nullptr);
    frame.hide();
    // removeSubWindow does not delete the frame; m_closedFrames becomes its owner until the flush.
    m_pMainWnd->MdiArea()->removeSubWindow(&frame);
    m_closedFrames.emplace_back(&frame);
    ScheduleFlush();
    m_pMainWnd->OnChildrenChanged();
}

// Closes without asking: SaveModified is the caller's business. A document that is no longer in
// the list is ignored, so a second call does no harm.
void CBriskApp::CloseDocument(CDocument& doc)
{
    auto it = std::find_if(m_documents.begin(), m_documents.end(), [&](const auto& d) { return d.get() == &doc; });
    if (it == m_documents.end())
        return;
    // FramesOf returns its own list, so removing frames from the main window does not disturb the
    // loop.
    for (CChildFrame* frame : FramesOf(doc))
        BuryFrame(*frame);
    if (m_assist)
        m_assist->ForgetDocument(static_cast<CBriskDoc&>(doc));
    // Moved out before the erase, which would otherwise destroy the document while the caller
    // still holds a reference to it.
    m_closedDocuments.push_back(std::move(*it));
    m_documents.erase(it);
    ScheduleFlush();
}

void CBriskApp::DocumentTitleChanged(CDocument& doc)
{
    RetitleFrames(doc);
    if (m_tests)
        m_tests->OnDocumentRenamed(doc);
}

void CBriskApp::RetitleFrames(const CDocument& doc)
{
    const auto frames = FramesOf(doc);
    const QString title = FromUtf8(doc.GetTitle());
    // A single window shows the plain title; with two, they read "a.c:1" and "a.c:2". When one
    // closes, the other goes back to "a.c".
    for (std::size_t i = 0; i < frames.size(); ++i)
        frames[i]->setWindowTitle(frames.size() == 1 ? title : title + QStringLiteral(":%1").arg(i + 1));
    if (m_pMainWnd)
        m_pMainWnd->OnChildrenChanged();
}

void CBriskApp::ScheduleFlush()
{
    // One queued call empties both lists, so closing ten documents in a row posts a single flush.
    if (m_bFlushPending)
        return;
    m_bFlushPending = true;
    // A queued call runs from the event loop, after the handler that asked for the close has
    // returned.
    QMetaObject::invokeMethod(&m_deferred, [this] { FlushClosed(); }, Qt::QueuedConnection);
}

void CBriskApp::FlushClosed()
{
    m_bFlushPending = false;
    // Frames first: their views and callbacks refer to the documents.
    m_closedFrames.clear();
    m_closedDocuments.clear();
}

bool CBriskApp::SaveAllModified()
{
    // Stops at the first document whose prompt is refused; those handled before it stay saved. The
    // snapshot from Documents keeps the loop valid if the list changes during a prompt.
    for (const auto& doc : Documents())
        if (!doc->SaveModified())
            return false;
    return true;
}

void CBriskApp::CloseAllDocuments()
{
    // The user has answered the save prompts: a compile still running has no window left
    // to report to.
    if (m_build)
        m_build->Cancel();
    // Each call takes its document out of the list, so the loop ends when the list is empty.
    while (!m_documents.empty())
        CloseDocument(*m_documents.back());
}

// ---- Recently used files -----------------------------------------------------------------

void CBriskApp::AddToRecentFileList(const std::string& path)
{
    m_recentFiles.Add(path);
    // Written at once, so the list does not depend on an orderly exit.
    m_recentFiles.WriteList(GetProfile());
}

std::vector<std::string> CBriskApp::RecentFileMenuTexts() const
{
    return m_recentFiles.MenuTexts(QDir::currentPath().toStdString());
}

void CBriskApp::OnOpenRecentFile(UINT id)
{
    // The command ids follow one another, so the offset from the first is the index; an entry past
    // the end of the list does nothing.
    const int index = int(id - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_recentFiles.Count())
        return;
    const std::string path = m_recentFiles[index];
    if (!OpenDocument(path)) {
        // A file that cannot be opened any more leaves the list.
        m_recentFiles.Remove(index);
        m_recentFiles.WriteList(GetProfile());
    }
}

void CBriskApp::ReportOutOfMemory()
{
    // Reached through the handler that InitInstance sets on the application object.
    GetPrompts().MessageBox("内存不足，刚才的操作没有完成。\n请尽快保存您的文档。", AppName(),
                            MB_OK | MB_ICONSTOP);
}

// ---- Dialogs ----------------------------------------------------------------------------------

void CBriskApp::OnAppAbout()
{
    CAboutDlg dialog(m_pMainWnd.get());
    // Goes through m_dialogRunner, which by default simply calls exec.
    m_dialogRunner(dialog);
}

void CBriskApp::OnFilePrintSetup()
{
    // The dialog works on the printer object that m_printing holds, so the chosen page settings
    // apply to later printing.
    QPageSetupDialog dialog(&m_printing.Printer(), m_pMainWnd.get());
    m_dialogRunner(dialog);
}
