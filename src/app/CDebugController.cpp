/*
 * Runs a debugging session from the editor: it saves and builds the document, opens a console,
 * starts gdb and shows each stop in the source and the panes. Start leads through the build's
 * callback to Launch, which puts a socket notifier on gdb's output; OnGdbOutput feeds the lines to
 * the session, and the session calls back into OnStateChanged and OnStopped. Breakpoints live as
 * line flags in the text buffer, where lines count from 0, while the session counts from 1. The
 * debugged document is known by its path, so it may be closed and opened again during a session.
 */
#include "app/CDebugController.h"

#include "app/CBriskApp.h"
#include "app/CBriskView.h"
#include "buffer/CCrystalTextBuffer.h"
#include "compile/CBuildCommands.h"
#include "compile/CExecutableSearch.h"
#include "console/qt/CConsoleLauncher.h"
#include "console/qt/CConsoleWindow.h"
#include "debug/ArrayPicture.h"
#include "debug/DebugBuild.h"
#include "document/CBriskDoc.h"
#include "frame/CChildFrame.h"
#include "frame/CDebugPanes.h"
#include "frame/CMainFrame.h"
#include "frame/COutputWnd.h"
#include "host/CTextViewWidget.h"
#include "platform/CCmdUI.h"
#include "platform/CPromptService.h"

#include <QDir>
#include <QHelpEvent>
#include <QToolTip>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace {

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// A program paused at a stop counts as live too, so a new start is refused while one waits there.
bool Live(EDebugState s) { return s == EDebugState::Starting || s == EDebugState::Running || s == EDebugState::Stopped; }

int SignalNumber(const std::string& name)
{
    // sigabbrev_np gives the name without its prefix, "SEGV" for 11, and null for a number with no
    // signal; so "SIGSEGV" yields 11 on Linux. A name that matches nothing yields 0.
    for (int n = 1; n < NSIG; ++n)
        if (const char* abbrev = ::sigabbrev_np(n); abbrev && name == std::string("SIG") + abbrev)
            return n;
    return 0;
}

// The program's peak memory so far, as the kernel counts it.
long PeakKb(int pid)
{
    if (pid <= 0)
        return 0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    // The line reads like "VmHWM:    1234 kB"; strtol starts after the six characters of the label
    // and skips the blanks, giving 1234. A process that is gone yields 0, which does no harm since
    // callers keep the maximum.
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// Turns the tooltip request over an editor into a question to gdb.
class CHoverFilter : public QObject {
public:
    CHoverFilter(QWidget* viewport, CBriskView* view, CDebugController& debugger)
        : QObject(viewport), m_viewport(viewport), m_view(view), m_debugger(debugger)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning false lets the tooltip event go on to the editor's own handling whenever no
        // program is stopped. While one is stopped the event ends here, even if there is nothing
        // to show.
        if (watched != m_viewport || event->type() != QEvent::ToolTip ||
            m_debugger.State() != EDebugState::Stopped)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        const CPoint at = m_view->CharAtClientPoint(CPoint(help->pos().x(), help->pos().y()));
        // Over the margin or beyond the text there is no expression to ask about.
        if (help->pos().x() < m_view->MarginWidth() || at.y < 0 || at.y >= m_view->LineTotal())
            return true;
        // The answer comes through a callback, by which time the editor may have been closed; the
        // guarded pointer then reads null. The mouse may also have moved away, hence the
        // underMouse test.
        QPointer<QWidget> viewport = m_viewport;
        const QPoint global = help->globalPos();
        m_debugger.HoverValue(*m_view, at.y, at.x, [viewport, global](const std::string& text) {
            if (viewport && viewport->underMouse())
                QToolTip::showText(global, Q(text), viewport);
        });
        return true;
    }

private:
    QWidget* m_viewport;
    CBriskView* m_view;
    CDebugController& m_debugger;
};

} // namespace

void CDebugController::WatchHover(QWidget* viewport, CBriskView* view)
{
    // The viewport is the filter's parent and deletes it, so nobody has to keep or remove it.
    viewport->installEventFilter(new CHoverFilter(viewport, view, *this));
}

CDebugController::CDebugController(CBriskApp& app, CBuildCommands& build, CConsoleLauncher& consoles)
    : m_app(app), m_build(build), m_consoles(consoles), m_session(m_gdb), m_variables(m_session),
      m_watches(m_session)
{
    m_session.onStateChanged = [this] { OnStateChanged(); };
    m_session.onStopped = [this] { OnStopped(); };
    // gdb may place a breakpoint on another line than the one asked for, or refuse it; the flag in
    // the editor's margin follows its answer in both cases.
    m_session.onBreakpointMoved = [this](int requested, int line) { MoveBreakpointFlag(requested, line, true); };
    m_session.onBreakpointRejected = [this](int line) { MoveBreakpointFlag(line, 0, false); };
    m_session.onMessage = [this](const std::string& text) { Say(text); };
    m_variables.onChanged = [this] {
        if (CMainFrame* frame = Frame())
            frame->VariablesPane().Show(&m_variables);
    };
    m_watches.onChanged = [this] {
        if (CMainFrame* frame = Frame())
            frame->WatchPane().Show(m_watches.Items());
        // The list is saved under the document's path at each change, so Start can bring it back
        // for the next session on that file. With the document closed nothing is saved.
        if (CBriskDoc* doc = Document())
            m_watchesByDocument[doc->GetPathName()] = m_watches.Expressions();
    };

    // The main window has to exist by now, since this is where the panes' requests are tied to the
    // session.
    if (CMainFrame* frame = Frame()) {
        CVariablesPane& vars = frame->VariablesPane();
        vars.onExpand = [this](const std::string& e) { m_variables.Expand(e); };
        vars.onCollapse = [this](const std::string& e) { m_variables.Collapse(e); };
        vars.onEdit = [this](const std::string& e, const std::string& value) {
            m_session.Evaluate(e + " = " + value, [this](bool ok, const std::string& answer) {
                if (!ok)
                    Say("不能修改这个值：" + answer);
                // The variables are read again, so the pane shows what the program now holds.
                m_session.SelectFrame(m_session.SelectedFrame());
            });
        };
        vars.onPicture = [this](const std::string& e) {
            // Remembered beyond this call, so that OnStopped can draw the same array again at each
            // stop.
            m_pictureExpression = e;
            ShowPicture();
        };
        CWatchPane& watch = frame->WatchPane();
        watch.onAdd = [this](const std::string& e) { m_watches.Add(e); };
        watch.onRemove = [this](std::size_t index) { m_watches.Remove(index); };
        frame->CallStackPane().onSelect = [this](int level) { m_session.SelectFrame(level); };
    }
}

CDebugController::~CDebugController()
{
    // Tells the console's destroyed handler not to stop the session a second time.
    m_ending = true;
    // Dropped before Stop, so that ending the session cannot run handlers that update panes and
    // documents while this object is being destroyed.
    m_session.onStateChanged = nullptr;
    m_session.onStopped = nullptr;
    m_session.Stop();
    // Deleted here rather than left to the QObject parent, which would delete it only after the
    // members, m_gdb among them, are gone.
    delete m_notifier;
}

CMainFrame* CDebugController::Frame() const { return m_app.GetMainWnd(); }

CBriskView* CDebugController::ActiveView() const
{
    CMainFrame* frame = Frame();
    auto* child = frame ? dynamic_cast<CChildFrame*>(frame->ActiveChild()) : nullptr;
    return child ? dynamic_cast<CBriskView*>(child->View()) : nullptr;
}

CBriskDoc* CDebugController::FindDocument(const std::string& path) const
{
    // An empty path matches nothing; otherwise a document not yet saved, whose path is empty too,
    // would pass for the debugged one.
    for (CBriskDoc* doc : m_app.Documents())
        if (!path.empty() && doc->GetPathName() == path)
            return doc;
    return nullptr;
}

// Looked up at each call instead of kept as a pointer, so a closed document gives null and callers
// must test for it.
CBriskDoc* CDebugController::Document() const { return FindDocument(m_sourcePath); }

void CDebugController::Notify()
{
    if (CMainFrame* frame = Frame())
        frame->ScheduleIdleUpdate();
    if (onChanged)
        onChanged();
}

void CDebugController::Say(const std::string& text)
{
    if (CMainFrame* frame = Frame())
        frame->OutputPane().AddRunLine(text);
}

// ---- Commands -------------------------------------------------------------------------------

void CDebugController::OnUpdate(EDebugCommand command, CCmdUI& ui)
{
    SDebugContext context;
    CBriskView* view = ActiveView();
    context.documentOpen = view != nullptr;
    context.compiling = m_build.IsCompiling() || m_building;
    context.state = m_session.State();
    context.canStep = m_session.CanStep();
    context.anyBreakpoint = !m_session.Breakpoints().empty();
    // The session's list does not cover flags set in a document that is not being debugged, so the
    // buffer is searched too. That walks every line, and is therefore done for this one command
    // only.
    if (view && command == EDebugCommand::RemoveAllBreakpoints && !context.anyBreakpoint)
        context.anyBreakpoint = !BreakpointLines(*view->GetDocument()).empty();
    ui.Enable(DebugCommandEnabled(command, context));
    if (command == EDebugCommand::StartOrContinue && ui.IsFromMenu())
        ui.SetText(std::string(StartCommandText(m_session.State())) + "\tF8");
}

void CDebugController::OnCommand(EDebugCommand command)
{
    const EDebugState state = m_session.State();
    switch (command) {
    case EDebugCommand::StartOrContinue:
        // One command serves both purposes: it continues a stopped program and starts one when
        // none is live. While the program is starting or running, or a build is under way, it does
        // nothing.
        if (state == EDebugState::Stopped) {
            if (m_session.CanStep())
                m_session.Continue();
        } else if (!Live(state) && !m_building && !m_build.IsCompiling()) {
            if (CBriskView* view = ActiveView())
                Start(*view->GetDocument());
        }
        return;
    case EDebugCommand::StepOver:
        if (m_session.CanStep())
            m_session.StepOver();
        return;
    case EDebugCommand::StepInto:
        if (m_session.CanStep())
            m_session.StepInto();
        return;
    case EDebugCommand::StepOut:
        if (m_session.CanStep())
            m_session.StepOut();
        return;
    case EDebugCommand::RunToCursor:
        if (CBriskView* view = ActiveView(); view && m_session.CanStep())
            m_session.RunToLine(view->Caret().y + 1);
        return;
    case EDebugCommand::Stop:
        m_session.Stop();
        return;
    case EDebugCommand::ToggleBreakpoint:
        if (CBriskView* view = ActiveView())
            ToggleBreakpoint(*view, view->Caret().y);
        return;
    case EDebugCommand::RemoveAllBreakpoints:
        if (CBriskView* view = ActiveView()) {
            CCrystalTextBuffer& buffer = view->GetDocument()->m_textBuffer;
            // BreakpointLines returns its own list, so changing the flags does not disturb the
            // loop.
            for (int line : BreakpointLines(*view->GetDocument()))
                buffer.ChangeLineFlag(line - 1, LINE_BREAKPOINT, false, false);
            // The session holds breakpoints of the debugged document alone; clearing another
            // document must leave them in place.
            if (view->GetDocument() == Document())
                m_session.RemoveAllBreakpoints();
        }
        Notify();
        return;
    }
}

void CDebugController::ToggleBreakpoint(CBriskView& view, int nLine)
{
    CBriskDoc* doc = view.GetDocument();
    CCrystalTextBuffer& buffer = doc->m_textBuffer;
    if (nLine < 0 || nLine >= buffer.LineCount())
        return;
    const bool set = !(buffer.FlagsOfLine(nLine) & LINE_BREAKPOINT);
    buffer.ChangeLineFlag(nLine, LINE_BREAKPOINT, set, false);
    // Without a live session the flag is enough, since Launch collects the flags when it starts
    // gdb. With one, gdb is told at once and may answer with another line, which
    // MoveBreakpointFlag then takes over.
    if (doc == Document() && Live(m_session.State())) {
        if (set)
            m_session.SetBreakpoint(nLine + 1);
        else
            m_session.RemoveBreakpoint(nLine + 1);
    }
    Notify();
}

std::vector<int> CDebugController::BreakpointLines(CBriskDoc& doc) const
{
    std::vector<int> lines;
    const CCrystalTextBuffer& buffer = doc.m_textBuffer;
    for (int i = 0, n = buffer.LineCount(); i < n; ++i)
        if (buffer.FlagsOfLine(i) & LINE_BREAKPOINT)
            lines.push_back(i + 1);
    return lines;
}

void CDebugController::MoveBreakpointFlag(int requestedLine, int line, bool keep)
{
    CBriskDoc* doc = Document();
    if (!doc)
        return;
    CCrystalTextBuffer& buffer = doc->m_textBuffer;
    if (requestedLine >= 1 && requestedLine <= buffer.LineCount())
        buffer.ChangeLineFlag(requestedLine - 1, LINE_BREAKPOINT, false, false);
    if (keep && line >= 1 && line <= buffer.LineCount())
        buffer.ChangeLineFlag(line - 1, LINE_BREAKPOINT, true, false);
    if (!keep)
        Say("第 " + std::to_string(requestedLine) + " 行不能设置断点。");
}

// ---- Starting -------------------------------------------------------------------------------

void CDebugController::Start(CBriskDoc& doc)
{
    CPromptService& prompts = m_app.GetPrompts();
    // The compiler reads the file on disk, so the text must be saved for the stop lines to match
    // the editor. Cancelling the question or failing to save ends the start here.
    if (doc.GetPathName().empty() || doc.IsModified()) {
        if (prompts.MessageBox(kSaveFirst, kCaption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK || !doc.DoFileSave())
            return;
    }
    std::string gdb = m_gdbPath;
    // The search runs while no path is known; a path found is kept in m_gdbPath, which Launch also
    // reads. When gdb is missing nothing is kept, so installing it helps at the next start.
    if (gdb.empty()) {
        const char* path = std::getenv("PATH");
        gdb = CExecutableSearch::FindOnPath("gdb", path ? path : "");
    }
    if (gdb.empty()) {
        prompts.MessageBox(CDebugSession::kGdbMissing, kCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_gdbPath = gdb;
    std::string cache = m_cacheDir;
    if (cache.empty())
        cache = (QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/debug")).toStdString();
    QDir().mkpath(Q(cache));
    // The watch list belongs to the document it was made for.
    m_sourcePath = doc.GetPathName();
    // m_sourcePath is set first, because the watch list's onChanged files the expressions under
    // the document at that path. A document without a saved list gets an empty one.
    m_watches.SetExpressions(m_watchesByDocument[m_sourcePath]);
    const std::string executable = DebugExecutablePath(m_sourcePath, cache);
    const std::string encoding = doc.Encoding() == ENC_GB18030 ? "GB18030" : "UTF-8";
    // Covers the time until the build's callback, when the session is not live yet: OnCommand and
    // DebugAgain refuse another start while it is set.
    m_building = true;
    Notify();
    m_build.OnDebugBuild(m_sourcePath, DebugCompileArgs(m_sourcePath, executable),
                         [this, source = m_sourcePath, executable, encoding](bool ok) {
                             m_building = false;
                             // A failed build leaves its messages in the Compile list, and no gdb.
                             if (ok)
                                 Launch(source, executable, encoding);
                             Notify();
                         });
}

void CDebugController::Launch(const std::string& sourcePath, const std::string& executable, const std::string& encoding)
{
    // Searched again because the document may have been closed during the build. The program is
    // then debugged all the same, with no breakpoints from the editor.
    CBriskDoc* doc = FindDocument(sourcePath);
    SConsoleRequest request;
    request.program = executable;
    request.workingDir = sourcePath.substr(0, sourcePath.find_last_of('/'));
    request.encoding = encoding;
    std::string terminal, error;
    // The console comes before gdb: OpenTerminal fills in the terminal's name, which is passed on
    // in start.terminal.
    CConsoleWindow* console = m_consoles.OpenTerminal(request, terminal, error);
    if (!console) {
        m_app.GetPrompts().MessageBox("无法打开程序的控制台：" + error, kCaption, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_console = console;
    // Closing the program's console ends the session, as closing Run's ends the program.
    connect(console, &QObject::destroyed, this, [this] {
        m_console.clear(); // half destroyed: nothing more to tell it
        if (!m_ending && Live(m_session.State()))
            m_session.Stop();
    });

    SDebugStart start;
    start.gdbPath = m_gdbPath;
    start.executable = executable;
    start.sourcePath = sourcePath;
    start.workingDir = request.workingDir;
    start.terminal = terminal;
    if (doc) {
        start.breakpointLines = BreakpointLines(*doc);
        // The lines as the editor holds them: the file is saved, so they are the file's.
        const CCrystalTextBuffer* buffer = &doc->m_textBuffer;
        start.sourceLine = [buffer](int line) {
            return line >= 1 && line <= buffer->LineCount() ? std::string(buffer->LineView(line - 1)) : std::string();
        };
    }
    // Left from the previous session, the peak would carry over into this one, as it only ever
    // grows, and the picture would be looked for under the old program's expression.
    m_peakKb = 0;
    m_pictureExpression.clear();
    if (CMainFrame* frame = Frame()) {
        frame->VariablesPane().ShowPicture({}, {});
        frame->ShowDebugPanes();
        frame->OutputPane().AddRunLine("========== 开始调试: " + sourcePath + " ==========");
    }
    if (!m_session.Start(start, error)) {
        m_app.GetPrompts().MessageBox(error == kNoSuchProgram ? CDebugSession::kGdbMissing : "无法启动 gdb：" + error,
                                      kCaption, MB_OK | MB_ICONEXCLAMATION);
        // No program will use the console that was opened for it, so it is closed again.
        if (m_console)
            m_console->close();
        return;
    }
    // Measures time until the session ends, pauses at breakpoints included.
    m_runClock.start();
    // Held from here until OnStateChanged sees the session end and releases it.
    m_build.SetHeld(true);
    m_notifier = new QSocketNotifier(m_gdb.OutputFd(), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CDebugController::OnGdbOutput);
    // The peak memory for the console's end line, read while the program lives.
    auto* poll = new QTimer(m_notifier);
    // The timer is a child of the notifier, so the polling ends when the notifier is deleted at
    // the session's end. The kernel's figure cannot be read once the process is gone, which is why
    // it is sampled every 100 ms and the largest value kept.
    connect(poll, &QTimer::timeout, this, [this] { m_peakKb = std::max(m_peakKb, PeakKb(m_session.ProgramPid())); });
    poll->start(100);
    Notify();
}

void CDebugController::DebugAgain(const std::string& program)
{
    // The caller knows only the executable, so the source is found by working out each open
    // document's executable path and comparing. If none matches, the file compiled last is tried,
    // which may have been closed since and is then opened again.
    if (Live(m_session.State()) || m_building)
        return;
    // The document whose Compile wrote this program.
    std::string source;
    for (CBriskDoc* doc : m_app.Documents())
        if (!doc->GetPathName().empty() && CBuildCommands::ExecutablePathFor(doc->GetPathName()) == program)
            source = doc->GetPathName();
    if (source.empty() && CBuildCommands::ExecutablePathFor(m_build.CompiledSource()) == program)
        source = m_build.CompiledSource();
    if (source.empty())
        return;
    CBriskDoc* doc = m_app.OpenDocument(source);
    if (doc)
        Start(*doc);
}

// ---- Running --------------------------------------------------------------------------------

void CDebugController::OnGdbOutput()
{
    // Read hands over the lines that have arrived and returns false once gdb's output has ended.
    const bool open = m_gdb.Read([this](std::string_view line) { m_session.OnLine(line); });
    if (!open) {
        // A descriptor at its end stays readable and would wake the notifier without pause. The
        // pointer is tested because a line just handled may have ended the session, and
        // OnStateChanged then sets it to null.
        if (m_notifier)
            m_notifier->setEnabled(false);
        m_session.OnDebuggerEnded();
    }
}

void CDebugController::OnStateChanged()
{
    const EDebugState state = m_session.State();
    // A running program stands on no line, so the marker goes until the next stop.
    if (state == EDebugState::Running)
        ClearExecutionLine();
    if (state == EDebugState::Ended) {
        if (m_notifier) {
            // This can run inside the notifier's own signal, by way of OnGdbOutput and the
            // session; deleting it directly would destroy the sender during its call. Disabled at
            // once, it is deleted when control is back in the event loop.
            m_notifier->setEnabled(false);
            m_notifier->deleteLater();
            m_notifier = nullptr;
        }
        ClearExecutionLine();
        m_build.SetHeld(false);
        Say(m_session.EndText());
        if (CMainFrame* frame = Frame()) {
            frame->SetMessageText(Q(m_session.EndText()));
            frame->VariablesPane().Show(nullptr);
            frame->VariablesPane().ShowPicture({}, {});
            frame->CallStackPane().Show({}, -1);
        }
        if (m_console) {
            SProgramEnd end;
            const SDebugExit& exit = m_session.Exit();
            end.seconds = double(m_runClock.elapsed()) / 1000.0;
            end.maxRssKb = m_peakKb;
            // A normal end carries the exit code; an end by signal has its name turned into a
            // number, so SIGSEGV reaches the console as 11.
            if (exit.known) {
                end.signaled = exit.signaled;
                end.exitCode = exit.exitCode;
                end.signal = exit.signaled ? SignalNumber(exit.signalName) : 0;
            } else {
                // Stopped, or gdb went: the program was killed.
                end.signaled = true;
                end.signal = SIGKILL;
            }
            m_console->EndProgram(end);
        }
    }
    Notify();
}

void CDebugController::ClearExecutionLine()
{
    // Buffers without the marker are left untouched.
    for (CBriskDoc* doc : m_app.Documents())
        if (doc->m_textBuffer.LineWithFlag(LINE_EXECUTION) >= 0)
            doc->m_textBuffer.ChangeLineFlag(-1, LINE_EXECUTION, false, false);
}

void CDebugController::OnStopped()
{
    // Read here as well, since a short run between two stops can fall between two ticks of the
    // timer.
    m_peakKb = std::max(m_peakKb, PeakKb(m_session.ProgramPid()));
    const int line = m_session.StoppedLine();
    // Without a source line no window is moved, but the panes below are still filled in.
    if (line > 0) {
        // The document opens if it was closed, and its window comes to the front.
        CBriskDoc* doc = m_app.OpenDocument(m_sourcePath);
        const auto frames = doc ? m_app.FramesOf(*doc) : std::vector<CChildFrame*>{};
        if (doc && !frames.empty()) {
            CChildFrame* target = frames.front();
            CMainFrame* main = Frame();
            // With several windows on the document the active one is kept, so a step does not jump
            // to another window.
            for (CChildFrame* f : frames)
                if (main && main->ActiveChild() == f)
                    target = f;
            if (main) {
                main->ActivateChild(target);
                // Over the program's console, which had the keyboard while the program ran.
                main->raise();
                main->activateWindow();
            }
            const int nLine = std::min(line - 1, doc->m_textBuffer.LineCount() - 1);
            doc->m_textBuffer.ChangeLineFlag(nLine, LINE_EXECUTION, true, true);
            target->View()->GoToLineStart(nLine);
            target->ViewWidget()->setFocus(Qt::OtherFocusReason);
        }
    }
    if (CMainFrame* frame = Frame()) {
        const std::string& crash = m_session.CrashText();
        // After a crash the run list is brought forward with the explanation; an ordinary stop
        // only changes the status text.
        if (!crash.empty()) {
            frame->OutputPane().AddRunLine(crash);
            frame->OutputPane().ShowRunList();
            frame->SetMessageText(Q(crash));
        } else {
            frame->SetMessageText(line > 0 ? QStringLiteral("程序停在第 %1 行。").arg(line) : QStringLiteral("程序停下了。"));
        }
        frame->CallStackPane().Show(m_session.Frames(), m_session.SelectedFrame());
    }
    // Variables and watches are read again at each stop. They are shown right below with what is
    // known by then, and the onChanged callbacks show later changes.
    m_variables.Refresh();
    m_watches.Refresh();
    if (CMainFrame* frame = Frame()) {
        frame->VariablesPane().Show(&m_variables);
        frame->WatchPane().Show(m_watches.Items());
    }
    ShowPicture();
    Notify();
}

void CDebugController::ShowPicture()
{
    CMainFrame* frame = Frame();
    if (!frame || m_pictureExpression.empty() || m_session.State() != EDebugState::Stopped)
        return;
    const SDebugVariable* array = nullptr;
    for (const SDebugVariable& v : m_session.Variables())
        if (v.expression == m_pictureExpression)
            array = &v;
    // The array is not among the current variables, for example in another function. The picture
    // is emptied but the expression kept, so the picture returns when a later stop has the array
    // again.
    if (!array) {
        frame->VariablesPane().ShowPicture({}, {});
        return;
    }
    // The array's length from its type: "int [10]".
    long long length = 0;
    if (const auto open = array->type.rfind('['); open != std::string::npos)
        length = std::atoll(array->type.c_str() + open + 1);
    std::vector<std::pair<std::string, long long>> indexes;
    std::vector<long long> marked;
    // The variables that the program uses as the array's index; any integer when it never
    // indexes the array by its name.
    std::set<std::string> indexNames;
    // The saved file is read, not the buffer, because the program was built from it and the buffer
    // may have changed since. If it cannot be read the set stays empty, and integer variables of
    // any name qualify.
    if (std::ifstream in{m_sourcePath, std::ios::binary}) {
        const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        indexNames = SubscriptNames(source, array->name);
    }
    for (const SDebugVariable& v : m_session.Variables())
        if (IsIndexType(v.type) && !v.value.empty() && (indexNames.empty() || indexNames.count(v.name))) {
            char* end = nullptr;
            const long long value = std::strtoll(v.value.c_str(), &end, 10);
            // An index must be a number that points into the array: for int [10], i = 3 is marked,
            // while i = 10 after a finished loop is not. Text without leading digits leaves end at
            // the start and is skipped.
            if (end != v.value.c_str() && value >= 0 && value < length) {
                indexes.emplace_back(v.name, value);
                marked.push_back(value);
            }
        }
    constexpr int kMaxCells = 40;
    // At most 40 elements are fetched however long the array is; the marked indexes are passed
    // along to choose which ones.
    const SArrayWindow window = ArrayWindowFor(length, marked, kMaxCells);
    const std::string title = array->name + "（" + array->type + "）";
    const std::string expression = m_pictureExpression;
    m_session.FetchChildren(*array, int(window.first), int(window.count),
                            [this, window, indexes, title, expression](std::vector<SDebugVariable> children) {
                                CMainFrame* frame = Frame();
                                // The answer may arrive after another array was picked or a new
                                // session cleared the expression; such a late picture is dropped.
                                // Title, window and indexes are captured by value so that they
                                // still belong to this request.
                                if (!frame || expression != m_pictureExpression)
                                    return;
                                std::vector<std::string> values;
                                for (const SDebugVariable& c : children)
                                    values.push_back(c.value);
                                frame->VariablesPane().ShowPicture(title, ArrayCells(window, values, indexes));
                            });
}

void CDebugController::HoverValue(CBriskView& view, int nLine, int nColumn, std::function<void(const std::string&)> done)
{
    // A name in another document need not mean the same thing in the stopped program, so only the
    // debugged document is answered.
    if (m_session.State() != EDebugState::Stopped || view.GetDocument() != Document())
        return;
    const std::string expression = HoverExpressionAt(view.GetDocument()->m_textBuffer.LineView(nLine), nColumn);
    if (expression.empty())
        return;
    // done is called on success alone: with no expression under the mouse, or one gdb cannot
    // evaluate, the caller hears nothing and no tooltip appears. For a variable i holding 3 it
    // receives "i = 3".
    m_session.Evaluate(expression, [expression, done](bool ok, const std::string& value) {
        if (ok)
            done(expression + " = " + value);
    });
}
