#pragma once

// The debug menu's commands in the shell: saves and builds the document for debugging
// (through Compile's list), starts gdb with the program on a console of ours, feeds gdb's
// output to the session from the event loop, and shows each stop: the line in the editor,
// the breakpoints as line flags, the crash explanation, and the three panes.

#include "console/qt/CConsoleWindow.h"
#include "debug/CDebugSession.h"
#include "debug/CGdbProcess.h"
#include "debug/CVariableTree.h"
#include "debug/CWatchList.h"
#include "debug/DebugCommandRules.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <map>
#include <memory>
#include <string>
#include <vector>

class CBriskApp;
class CBriskDoc;
class CBriskView;
class CBuildCommands;
class CCmdUI;
class CConsoleLauncher;
class CMainFrame;
class QSocketNotifier;

class CDebugController : public QObject {
    Q_OBJECT
public:
    CDebugController(CBriskApp& app, CBuildCommands& build, CConsoleLauncher& consoles);
    // Stops a session that still runs: nothing is left behind.
    ~CDebugController() override;

    void OnCommand(EDebugCommand command);
    void OnUpdate(EDebugCommand command, CCmdUI& ui);
    // Starts debugging the document whose Compile wrote program (Run's console offer).
    void DebugAgain(const std::string& program);
    // A click in a view's margin, or F9: a breakpoint on (0-based) nLine of the view's document.
    void ToggleBreakpoint(CBriskView& view, int nLine);

    EDebugState State() const { return m_session.State(); }
    CDebugSession& Session() { return m_session; }
    const CVariableTree& Variables() const { return m_variables; }
    CWatchList& Watches() { return m_watches; }
    // The document being debugged (null when none).
    CBriskDoc* Document() const;
    CConsoleWindow* Console() const { return m_console; }
    bool IsBuilding() const { return m_building; }
    // The value of the expression under a point of a view while stopped, for its tooltip:
    // asks gdb and answers through done (not at all when there is nothing to show).
    void HoverValue(CBriskView& view, int nLine, int nColumn, std::function<void(const std::string&)> done);

    // Shows the value under the mouse in a tooltip over this view's window while stopped.
    void WatchHover(QWidget* viewport, CBriskView* view);

    // Tests: the gdb to run (default: found on PATH) and the cache folder of debug builds.
    void SetGdbPath(std::string path) { m_gdbPath = std::move(path); }
    void SetCacheDir(std::string dir) { m_cacheDir = std::move(dir); }
    // Called after every change of the session's state and at every complete stop.
    std::function<void()> onChanged;

    static constexpr const char* kSaveFirst = "开始调试前要先保存文件。现在保存吗？";
    static constexpr const char* kCaption = "调试";

private:
    void Start(CBriskDoc& doc);
    void Launch(const std::string& sourcePath, const std::string& executable, const std::string& encoding);
    void OnGdbOutput();
    void OnStateChanged();
    void OnStopped();
    void ShowPicture();
    void ClearExecutionLine();
    void MoveBreakpointFlag(int requestedLine, int line, bool keep);
    void Say(const std::string& text);
    std::vector<int> BreakpointLines(CBriskDoc& doc) const;
    CBriskView* ActiveView() const;
    CBriskDoc* FindDocument(const std::string& path) const;
    CMainFrame* Frame() const;
    void UpdatePanes();
    void Notify();

    CBriskApp& m_app;
    CBuildCommands& m_build;
    CConsoleLauncher& m_consoles;
    CGdbProcess m_gdb;
    CDebugSession m_session;
    CVariableTree m_variables;
    CWatchList m_watches;
    QSocketNotifier* m_notifier = nullptr;
    QPointer<CConsoleWindow> m_console;
    QElapsedTimer m_runClock;
    long m_peakKb = 0;
    std::string m_sourcePath;   // the file being debugged
    std::string m_gdbPath;
    std::string m_cacheDir;
    bool m_building = false;
    bool m_ending = false;
    std::string m_pictureExpression; // the array drawn in the variables pane
    std::map<std::string, std::vector<std::string>> m_watchesByDocument;
};
