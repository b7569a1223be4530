/*
 * Runs a program under gdb, talking to it in gdb's machine interface, and keeps what is known of
 * it: state, frames, variables, breakpoints and crash facts. Command numbers each request and
 * stores its handler in m_pending; OnLine parses what comes back and OnResult gives a reply to the
 * handler with its token. A stop starts a chain of requests, each sent from the reply to the one
 * before: frames, variables, the texts of char arrays and, after a crash, its facts. FinishStop
 * then tells the owner. EndSession drops the handlers still waiting, so late replies do nothing.
 */
#include "debug/CDebugSession.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

namespace {

// How many frames a stop lists: enough for any beginner's stack, bounded for an endless
// recursion.
constexpr int kFramesShown = 50;
// Arrays longer than this have their members read as one value, a window at a time.
constexpr long long kDirectMembers = 1000;
// A stack deeper than this when memory faults is taken for an endless recursion.
constexpr int kOverflowDepth = 5000;

std::string BaseName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether name occurs in text as a whole identifier.
bool MentionsName(const std::string& text, const std::string& name)
{
    // In "tmp = *p" the p inside tmp is passed over because a name character precedes it, and the
    // search goes on to the real p.
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        const bool startOk = at == 0 || !IsIdentChar(text[at - 1]);
        const bool endOk = at + name.size() >= text.size() || !IsIdentChar(text[at + name.size()]);
        if (startOk && endOk)
            return true;
    }
    return false;
}

bool IsPointerType(const std::string& type) { return !type.empty() && type.back() == '*'; }
bool IsArrayType(const std::string& type) { return !type.empty() && type.back() == ']'; }
// The first bracket must also be the last, so char[3][4] does not count as text.
bool IsCharArrayType(const std::string& type)
{
    return (type.rfind("char [", 0) == 0 || type.rfind("char[", 0) == 0 || type.rfind("unsigned char[", 0) == 0
            || type.rfind("unsigned char [", 0) == 0)
           && type.find('[') == type.rfind('[');
}
// Looks only at the start of the type, so an array of structures or a pointer to one passes as
// well.
bool IsAggregateType(const std::string& type)
{
    return type.rfind("struct ", 0) == 0 || type.rfind("union ", 0) == 0;
}

// The outermost length of an array type: int[10] -> 10, int[3][4] -> 3.
long long ArrayLength(const std::string& type)
{
    const auto open = type.find('[');
    if (open == std::string::npos)
        return -1;
    char* end = nullptr;
    // The number must run right up to the bracket: int[n] stops at n and gives -1, which callers
    // take as length not known.
    const long long n = std::strtoll(type.c_str() + open + 1, &end, 10);
    return *end == ']' ? n : -1;
}

// Every name[index] written on the line, the index as written, in order.
std::vector<std::pair<std::string, std::string>> IndexedAccesses(const std::string& text)
{
    // The scan goes on inside an index it has recorded, so a[b[i]] gives a with "b[i]" and then b
    // with "i". For m[1][2] only the first subscript is recorded, as no name stands before the
    // second bracket.
    std::vector<std::pair<std::string, std::string>> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '[' || i == 0)
            continue;
        std::size_t nameEnd = i;
        while (nameEnd > 0 && text[nameEnd - 1] == ' ')
            --nameEnd;
        std::size_t nameStart = nameEnd;
        while (nameStart > 0 && IsIdentChar(text[nameStart - 1]))
            --nameStart;
        if (nameStart == nameEnd || std::isdigit(static_cast<unsigned char>(text[nameStart])))
            continue;
        int depth = 0;
        std::size_t close = i;
        for (; close < text.size(); ++close) {
            if (text[close] == '[')
                ++depth;
            else if (text[close] == ']' && --depth == 0)
                break;
        }
        // The index goes on past this line, so its text is incomplete and nothing is recorded for
        // it.
        if (close >= text.size())
            break;
        out.emplace_back(text.substr(nameStart, nameEnd - nameStart), text.substr(i + 1, close - i - 1));
    }
    return out;
}

// The names right after a / or % on the line (the divisors).
std::vector<std::string> Divisors(const std::string& text)
{
    // Gives candidates only; GatherCrashFacts checks which of them is zero. For "sum / (n + 1) %
    // k" these are n and k, and for "x /= n" it is n, since the equals sign, blanks and opening
    // parentheses are skipped. Literal numbers are left out.
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '/' && text[i] != '%')
            continue;
        if (i + 1 < text.size() && (text[i + 1] == '/' || text[i + 1] == '*'))
            break; // a comment
        std::size_t start = i + 1;
        if (start < text.size() && text[start] == '=')
            ++start;
        while (start < text.size() && (text[start] == ' ' || text[start] == '('))
            ++start;
        std::size_t end = start;
        while (end < text.size() && IsIdentChar(text[end]))
            ++end;
        if (end > start && !std::isdigit(static_cast<unsigned char>(text[start])))
            out.push_back(text.substr(start, end - start));
    }
    return out;
}

// The element type of an array type: int[10] -> int, char[3][4] -> char[4].
std::string ElementType(const std::string& type)
{
    const auto open = type.find('[');
    const auto close = type.find(']', open);
    if (open == std::string::npos || close == std::string::npos)
        return type;
    // C writes the outermost dimension first, so taking out the first bracket pair leaves the type
    // of one member.
    std::string element = type.substr(0, open) + type.substr(close + 1);
    while (!element.empty() && element.back() == ' ')
        element.pop_back();
    return element;
}

// The members of a value gdb printed as {a, b, {c, d}, 'x'}: split at the top level's
// commas, quotes and nested braces kept whole. A string ("...") is not a list: nothing.
std::vector<std::string> SplitGdbList(const std::string& text)
{
    // For example, {1, {2, 3}, ','} splits into 1, {2, 3} and ','. FetchArrayWindow numbers the
    // cells by position in this list, so a wrong split would shift the indices after it.
    std::vector<std::string> out;
    if (text.size() < 2 || text.front() != '{' || text.back() != '}')
        return out;
    int depth = 0;
    char quote = 0;
    std::string item;
    for (std::size_t i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if (quote) {
            item += c;
            // The character after a backslash is taken along, so the quote in '\'' does not end
            // the literal. The bound keeps the list's closing brace out of the item.
            if (c == '\\' && i + 2 < text.size())
                item += text[++i];
            else if (c == quote)
                quote = 0;
            continue;
        }
        if (c == '\'' || c == '"')
            quote = c;
        else if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;
        if (c == ',' && depth == 0) {
            out.push_back(item);
            item.clear();
            // Drops the blanks after a comma, so that items begin with their value.
            while (i + 2 < text.size() && text[i + 1] == ' ')
                ++i;
            continue;
        }
        item += c;
    }
    if (!item.empty())
        out.push_back(item);
    return out;
}

// gdb reports exit codes in octal: "012" becomes 10.
std::string ExitCodeText(const std::string& octal)
{
    return std::to_string(std::strtol(octal.c_str(), nullptr, 8));
}

} // namespace

CDebugSession::CDebugSession(CDebuggerProcess& process) : m_process(process) {}

// Ends a live session without going through EndSession or SetState, so it makes no onStateChanged
// call of its own. The program is killed by its own pid before gdb is ended.
CDebugSession::~CDebugSession()
{
    if (m_state != EDebugState::Idle && m_state != EDebugState::Ended) {
        if (m_programPid > 0)
            m_process.KillProgram(m_programPid);
        m_process.End();
    }
}

// The object can be used again after a session has ended, so whatever the last one left is cleared
// here. m_nextToken is left to run on, which keeps a token from meaning two different commands. On
// failure the state stays as it was, Idle or Ended.
bool CDebugSession::Start(const SDebugStart& start, std::string& error)
{
    if (m_state != EDebugState::Idle && m_state != EDebugState::Ended) {
        error = "已经有一个调试会话在运行。";
        return false;
    }
    m_start = start;
    m_sourceRead = false;
    m_sourceLines.clear();
    m_pending.clear();
    m_breakpoints.clear();
    m_boundsBreakpoint = 0;
    m_programPid = 0;
    m_frames.clear();
    m_variables.clear();
    m_lastValues.clear();
    m_crash = {};
    m_crashText.clear();
    m_endText.clear();
    m_exit = {};
    m_refreshing = m_commandPending = false;

    SDebuggerLaunch launch;
    launch.gdbPath = start.gdbPath;
    // With -nx and -nh gdb reads no init files, so settings of the user's own cannot change the
    // output parsed here.
    launch.args = {"--interpreter=mi3", "-q", "-nx", "-nh", start.executable};
    launch.workingDir = start.workingDir;
    if (!m_process.Start(launch, error)) {
        if (error == kNoSuchProgram)
            error = kGdbMissing;
        return false;
    }
    // This must come before the breakpoints below are set: while the state is Idle or Ended,
    // SetBreakpoint only notes the line and sends gdb nothing.
    SetState(EDebugState::Starting);
    // Commands are read while the program runs (breakpoints set then), the program is
    // started without a shell, and a char array is shown up to its terminating zero.
    Command("-gdb-set mi-async on");
    Command("-gdb-set startup-with-shell off");
    Command("-gdb-set print null-stop on");
    Command("-gdb-set print elements 200");
    // By default gdb shortens a run of equal members to one "<repeats 20 times>" item.
    // SplitGdbList would count that as one member, and each cell after it would get the wrong
    // index.
    Command("-gdb-set print repeats unlimited");
    if (!start.terminal.empty())
        Command("-inferior-tty-set " + MiQuote(start.terminal));
    // tcc's bounds checker reports through this function before it raises SIGSEGV: a stop
    // here is an index out of bounds, still at the user's line.
    Command("-break-insert -f _rt_error", [this](const MiRecord& r) {
        if (r.cls == "done")
            if (const MiValue* bkpt = r.results.Find("bkpt"))
                m_boundsBreakpoint = bkpt->GetInt("number", 0);
    });
    // Sent ahead of -exec-run, so that gdb handles the breakpoints before the program can run past
    // them.
    for (const int line : start.breakpointLines)
        SetBreakpoint(line);
    // Only failure is handled here. Success shows as a running record, which OnExec turns into the
    // Running state.
    Command("-exec-run", [this](const MiRecord& r) {
        if (r.cls == "error")
            EndSession("程序没能启动：" + r.results.Get("msg"));
    });
    return true;
}

// The handler is stored before the command goes out, so the reply finds it. A command without one
// leaves no entry, and OnResult ignores its reply, errors included.
void CDebugSession::Command(const std::string& command, Handler done)
{
    const long token = m_nextToken++;
    if (done)
        m_pending[token] = std::move(done);
    m_process.Send(std::to_string(token) + command);
}

// Reports real changes only. Code that alters m_commandPending or fills in data while the state
// stays the same therefore calls onStateChanged itself.
void CDebugSession::SetState(EDebugState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (onStateChanged)
        onStateChanged();
}

// Entry point for gdb's output, one line at a time. Result records answer a command; exec and
// notify records come on their own and carry the stops, the program's pid and moved breakpoints.
void CDebugSession::OnLine(std::string_view line)
{
    const std::optional<MiRecord> record = ParseMiRecord(line);
    if (!record) {
        // Not a record: the program's own output when it shares gdb's terminal.
        if (onProgramText && !line.empty())
            onProgramText(std::string(line) + "\n");
        return;
    }
    switch (record->kind) {
    case MiRecord::EKind::Result: OnResult(*record); break;
    case MiRecord::EKind::Exec: OnExec(*record); break;
    case MiRecord::EKind::Notify: OnNotify(*record); break;
    case MiRecord::EKind::Target:
        if (onProgramText)
            onProgramText(record->text);
        break;
    default: break;
    }
}

void CDebugSession::OnResult(const MiRecord& record)
{
    if (record.cls == "exit")
        return;
    auto it = m_pending.find(record.token);
    if (it == m_pending.end())
        return;
    // The handler is moved out and its entry erased before the call. A handler may add entries
    // through Command or clear them all through EndSession, which would otherwise destroy the
    // function while it runs.
    Handler handler = std::move(it->second);
    m_pending.erase(it);
    handler(record);
}

void CDebugSession::OnExec(const MiRecord& record)
{
    // gdb's running record, not the reply to the command, moves the state, so a program that gdb
    // sets going by itself is followed too.
    if (record.cls == "running") {
        m_commandPending = false;
        SetState(EDebugState::Running);
    } else if (record.cls == "stopped") {
        OnStoppedRecord(record.results);
    }
}

void CDebugSession::OnNotify(const MiRecord& record)
{
    if (record.cls == "thread-group-started") {
        // Until this arrives m_programPid is 0, and Stop and the destructor have no program to
        // kill.
        m_programPid = record.results.GetInt("pid", 0);
    } else if (record.cls == "breakpoint-modified") {
        // A pending breakpoint resolved, or gdb moved it when the program loaded.
        if (const MiValue* bkpt = record.results.Find("bkpt")) {
            const int number = bkpt->GetInt("number", 0);
            for (auto& b : m_breakpoints)
                if (b.number == number && b.line != bkpt->GetInt("line", b.line)) {
                    b.line = bkpt->GetInt("line", b.line);
                    if (onBreakpointMoved)
                        onBreakpointMoved(b.requestedLine, b.line);
                }
        }
    }
}

// Common path of continue and the steps. m_commandPending covers the gap between sending the
// command and gdb's running record, during which the state still says Stopped. If gdb refuses, the
// program has not moved: the flag is cleared, the message passed on and the owner told, since no
// state change will do it.
void CDebugSession::Resume(const std::string& command)
{
    if (!CanStep())
        return;
    m_commandPending = true;
    Command(command, [this](const MiRecord& r) {
        if (r.cls == "error") {
            m_commandPending = false;
            if (onMessage)
                onMessage(r.results.Get("msg"));
            if (onStateChanged)
                onStateChanged();
        }
    });
    if (onStateChanged)
        onStateChanged();
}

void CDebugSession::Continue() { Resume("-exec-continue"); }
void CDebugSession::StepOver() { Resume("-exec-next"); }
void CDebugSession::StepInto() { Resume("-exec-step"); }

void CDebugSession::StepOut()
{
    // Out of main there is nowhere to stop in the user's code: the program runs on.
    if (m_frames.size() <= 1)
        Continue();
    else
        Resume("-exec-finish");
}

// Sets a temporary breakpoint and continues only from gdb's reply, so a line gdb does not accept
// is reported without the program having moved. The breakpoint is not entered in m_breakpoints;
// gdb deletes it at its first hit.
void CDebugSession::RunToLine(int line)
{
    if (!CanStep())
        return;
    m_commandPending = true;
    InsertBreakpoint(line, true, [this](const MiRecord& r) {
        if (r.cls == "error") {
            m_commandPending = false;
            if (onMessage)
                onMessage(r.results.Get("msg"));
            if (onStateChanged)
                onStateChanged();
            return;
        }
        // Resume begins with its own CanStep check and sets the flag again, so the wait for the
        // breakpoint is closed first.
        m_commandPending = false;
        Resume("-exec-continue");
    });
}

// The program is killed first, then gdb is told to leave, and EndSession clears up last because it
// resets m_programPid, which the kill needs.
void CDebugSession::Stop()
{
    if (m_state == EDebugState::Idle || m_state == EDebugState::Ended)
        return;
    if (m_programPid > 0)
        m_process.KillProgram(m_programPid);
    m_process.Send("-gdb-exit");
    m_process.End();
    EndSession("调试已停止。");
}

// After a normal end the state is already Ended and nothing happens here. Otherwise gdb went away
// by itself, and the program it leaves behind is killed. onMessage comes last, when the state
// already says Ended.
void CDebugSession::OnDebuggerEnded()
{
    if (m_state == EDebugState::Idle || m_state == EDebugState::Ended)
        return;
    if (m_programPid > 0)
        m_process.KillProgram(m_programPid);
    m_process.End();
    EndSession("gdb 意外退出了，调试结束。");
    if (onMessage)
        onMessage(m_endText);
}

// Common end of each way a session can finish. Handlers still waiting are dropped without being
// called, so a caller of FetchChildren or Evaluate whose reply is outstanding hears nothing more.
// It does not kill the program itself; m_exit is left alone, so the exit status can still be read.
void CDebugSession::EndSession(const std::string& text)
{
    m_pending.clear();
    m_refreshing = m_commandPending = false;
    m_frames.clear();
    m_variables.clear();
    m_crash = {};
    m_crashText.clear();
    m_endText = text;
    if (m_process.IsRunning()) {
        m_process.Send("-gdb-exit");
        m_process.End();
    }
    m_programPid = 0;
    // The breakpoints are kept with number 0, meaning that gdb knows nothing of them.
    for (auto& b : m_breakpoints)
        b.number = 0;
    // Comes last, so that onStateChanged finds the end text and the cleared lists in place.
    SetState(EDebugState::Ended);
}

void CDebugSession::InsertBreakpoint(int line, bool temporary, Handler done)
{
    Command(std::string("-break-insert ") + (temporary ? "-t " : "") + "--source " + MiQuote(m_start.sourcePath)
                + " --line " + std::to_string(line),
            std::move(done));
}

// A line that is already asked for, or on which an earlier breakpoint landed, is not added twice.
// The new entry has line and number 0 until gdb answers. Without a live session it is only noted,
// and Start clears the list and takes its lines from SDebugStart.
void CDebugSession::SetBreakpoint(int line)
{
    for (const auto& b : m_breakpoints)
        if (b.requestedLine == line || b.line == line)
            return;
    m_breakpoints.push_back({line, 0, 0});
    if (m_state == EDebugState::Idle || m_state == EDebugState::Ended)
        return;
    InsertBreakpoint(line, false, [this, line](const MiRecord& r) {
        // Looked up again by line, as the list may have grown or shrunk since the command was sent
        // and an iterator kept from then could be stale.
        auto it = std::find_if(m_breakpoints.begin(), m_breakpoints.end(),
                               [line](const SDebugBreakpoint& b) { return b.requestedLine == line; });
        if (it == m_breakpoints.end()) {
            // Removed before gdb answered.
            if (r.cls == "done")
                if (const MiValue* bkpt = r.results.Find("bkpt"))
                    Command("-break-delete " + std::to_string(bkpt->GetInt("number", 0)));
            return;
        }
        const MiValue* bkpt = r.cls == "done" ? r.results.Find("bkpt") : nullptr;
        if (!bkpt) {
            m_breakpoints.erase(it);
            if (onBreakpointRejected)
                onBreakpointRejected(line);
            return;
        }
        it->number = bkpt->GetInt("number", 0);
        it->line = bkpt->GetInt("line", line);
        // gdb moves a breakpoint from a line without code to one that has some: asked for 7 and
        // placed at 8, it is reported as (7, 8).
        if (it->line != line && onBreakpointMoved)
            onBreakpointMoved(line, it->line);
    });
}

void CDebugSession::RemoveBreakpoint(int line)
{
    // Goes by the line where the breakpoint landed; the requested line counts only while gdb has
    // not yet given a place.
    auto it = std::find_if(m_breakpoints.begin(), m_breakpoints.end(), [line](const SDebugBreakpoint& b) {
        return b.line == line || (b.line == 0 && b.requestedLine == line);
    });
    if (it == m_breakpoints.end())
        return;
    // With number 0 there is nothing to delete in gdb yet. The handler in SetBreakpoint finds the
    // entry gone when the reply comes and deletes the breakpoint then.
    if (it->number > 0 && m_state != EDebugState::Ended)
        Command("-break-delete " + std::to_string(it->number));
    m_breakpoints.erase(it);
}

void CDebugSession::RemoveAllBreakpoints()
{
    // Passes the line by the same rule that RemoveBreakpoint matches on, so each call erases an
    // entry and the loop ends.
    while (!m_breakpoints.empty())
        RemoveBreakpoint(m_breakpoints.front().line ? m_breakpoints.front().line : m_breakpoints.front().requestedLine);
}

// Sorts a stop into the end of the program, which closes the session, or a real stop, which starts
// the chain of requests. m_exit is filled before EndSession, because EndSession calls
// onStateChanged and a listener may want to read it there.
void CDebugSession::OnStoppedRecord(const MiValue& results)
{
    m_commandPending = false;
    const std::string reason = results.Get("reason");
    if (reason == "exited-normally") {
        m_exit = {true, false, 0, {}};
        EndSession("程序正常结束，返回值 0。");
        return;
    }
    if (reason == "exited") {
        m_exit = {true, false, int(std::strtol(results.Get("exit-code").c_str(), nullptr, 8)), {}};
        EndSession("程序结束，返回值 " + ExitCodeText(results.Get("exit-code")) + "。");
        return;
    }
    if (reason == "exited-signalled") {
        m_exit = {true, true, 0, results.Get("signal-name")};
        EndSession("程序被信号 " + results.Get("signal-name") + " 结束了。");
        return;
    }
    m_stopReason = reason;
    m_stopBreakpoint = results.GetInt("bkptno", 0);
    m_thread = results.Get("thread-id", "1");
    m_crash = {};
    m_crashText.clear();
    if (reason == "signal-received") {
        m_crash.signalName = results.Get("signal-name");
        m_crash.signalMeaning = results.Get("signal-meaning");
        // The check for more than 0 matters: 0 stands both for a bounds breakpoint that was not
        // set and for a record that names no breakpoint.
        m_crash.kind = CrashKindOfSignal(m_crash.signalName);
    } else if (reason == "breakpoint-hit" && m_boundsBreakpoint > 0 && m_stopBreakpoint == m_boundsBreakpoint) {
        m_crash.kind = ECrashKind::OutOfBounds;
    }
    // Set before the state changes, so that a listener told of Stopped can see that frames and
    // variables are still on their way. SelectFrame does nothing until it is cleared.
    m_refreshing = true;
    SetState(EDebugState::Stopped);
    const std::string thread = m_thread;
    // gdb counts both ends of the range, so 0 to 49 gives 50 frames.
    Command("-stack-list-frames --thread " + thread + " 0 " + std::to_string(kFramesShown - 1),
            [this, thread](const MiRecord& r) { OnFrames(r, thread); });
}

void CDebugSession::OnFrames(const MiRecord& record, const std::string&)
{
    m_frames.clear();
    if (const MiValue* stack = record.results.Find("stack")) {
        for (const MiValue* f : stack->Elements()) {
            SDebugFrame frame;
            frame.level = f->GetInt("level", 0);
            frame.function = f->Get("func");
            frame.file = f->Get("file");
            frame.fullname = f->Get("fullname");
            frame.line = f->GetInt("line", 0);
            frame.inUserFile = frame.line > 0 && IsUserFile(frame.file, frame.fullname);
            m_frames.push_back(std::move(frame));
        }
    }
    // Selects the innermost frame in the user's file: for a crash inside a library function, that
    // is the line which called it. The level also serves as an index into m_frames, which holds
    // because the list begins at level 0. With no such frame it stays 0.
    m_selectedFrame = 0;
    for (const auto& frame : m_frames)
        if (frame.inUserFile) {
            m_selectedFrame = frame.level;
            break;
        }
    const bool inUser = !m_frames.empty() && m_frames[static_cast<std::size_t>(m_selectedFrame)].inUserFile;
    if (m_crash.kind == ECrashKind::None && !inUser
        && (m_stopReason == "end-stepping-range" || m_stopReason == "function-finished")) {
        // A step left the user's code (out of main into the C library): nothing to show
        // there, so the program runs on to its end or next breakpoint.
        m_refreshing = false;
        Resume("-exec-continue");
        return;
    }
    // The crash facts come after the variables because they are worked out from m_variables. Both
    // ways end in FinishStop, once.
    FetchVariables([this] {
        if (m_crash.kind == ECrashKind::None) {
            FinishStop();
            return;
        }
        GatherCrashFacts([this] { FinishStop(); });
    });
}

// Reads the variables of the selected frame into m_variables and calls done when their texts are
// complete. With --simple-values gdb leaves out the values of arrays, structures and unions, so
// those arrive empty; FillTexts reads char arrays afterwards and FetchChildren opens the others on
// request.
void CDebugSession::FetchVariables(std::function<void()> done)
{
    Command("-stack-list-variables" + FrameOption() + " --simple-values", [this, done](const MiRecord& r) {
        std::vector<SDebugVariable> variables;
        std::string function;
        if (m_selectedFrame < static_cast<int>(m_frames.size()))
            function = m_frames[static_cast<std::size_t>(m_selectedFrame)].function;
        if (const MiValue* list = r.results.Find("variables")) {
            for (const MiValue* v : list->Elements()) {
                SDebugVariable var;
                var.name = v->Get("name");
                var.expression = var.name;
                var.type = v->Get("type");
                var.value = v->Get("value");
                // Only the presence of the field counts, as gdb adds it to arguments alone.
                var.isArgument = v->Find("arg") != nullptr;
                var.expandable = IsArrayType(var.type) || IsAggregateType(var.type) || IsPointerType(var.type);
                if (IsAggregateType(var.type) && var.value.empty())
                    var.value = "{...}";
                variables.push_back(std::move(var));
            }
        }
        // gdb lists locals innermost block first; arguments read better first, then locals
        // in the order they were declared.
        std::vector<SDebugVariable> ordered;
        for (auto& v : variables)
            if (v.isArgument)
                ordered.push_back(v);
        for (auto it = variables.rbegin(); it != variables.rend(); ++it)
            if (!it->isArgument)
                ordered.push_back(*it);
        for (auto& v : ordered) {
            // The function's name is part of the key, so i in main is not compared with i in
            // another function. A variable seen for the first time does not count as changed.
            const std::string key = function + "/" + v.name;
            auto last = m_lastValues.find(key);
            v.changed = last != m_lastValues.end() && last->second != v.value;
            m_lastValues[key] = v.value;
        }
        m_variables = std::move(ordered);
        // FillTexts works on m_variables by position, so the list must be in place by now.
        FillTexts(0, done);
    });
}

// Handles one char array per call; the reply starts the search for the next one. When none is
// left, or there was none at all, done is called. A read that fails leaves the value as it was and
// the chain goes on, so the stop is still reported.
void CDebugSession::FillTexts(std::size_t next, std::function<void()> done)
{
    // A char array reads as its text (gdb stops at the terminating zero and after 200
    // characters), the one array whose value is worth its round trip at every stop.
    while (next < m_variables.size() && !IsCharArrayType(m_variables[next].type))
        ++next;
    if (next >= m_variables.size()) {
        done();
        return;
    }
    Command("-data-evaluate-expression" + FrameOption() + " " + MiQuote(m_variables[next].expression),
            [this, next, done](const MiRecord& r) {
                // Checked again because m_variables may have been replaced by a shorter list while
                // the command was under way.
                if (next < m_variables.size() && r.cls == "done") {
                    SDebugVariable& var = m_variables[next];
                    const std::string key = FrameFunctionName() + "/" + var.name;
                    var.value = r.results.Get("value");
                    auto last = m_lastValues.find(key);
                    var.changed = last != m_lastValues.end() && last->second != var.value;
                    m_lastValues[key] = var.value;
                }
                FillTexts(next + 1, done);
            });
}

std::string CDebugSession::FrameFunctionName() const
{
    return m_selectedFrame < static_cast<int>(m_frames.size()) ? m_frames[static_cast<std::size_t>(m_selectedFrame)].function
                                                               : std::string();
}

// Fills m_crash with the names behind the crash, by matching the source line of the selected frame
// with the variables' values. Outside the user's file the line is 0 and the text empty, so no name
// is found and the explanation has only the kind to go on. Each case must call done once, or the
// stop is not reported.
void CDebugSession::GatherCrashFacts(std::function<void()> done)
{
    const SDebugFrame* frame = m_selectedFrame < static_cast<int>(m_frames.size())
                                   ? &m_frames[static_cast<std::size_t>(m_selectedFrame)]
                                   : nullptr;
    m_crash.line = frame && frame->inUserFile ? frame->line : 0;
    m_crash.function = frame ? frame->function : "";
    const std::string text = m_crash.line > 0 ? SourceLine(m_crash.line) : std::string();
    switch (m_crash.kind) {
    case ECrashKind::NullPointer:
        // Takes the first null pointer that the line mentions, with arguments looked at before
        // locals.
        for (const auto& v : m_variables)
            if (IsPointerType(v.type) && v.value == "0x0" && MentionsName(text, v.name)) {
                m_crash.pointerName = v.name;
                break;
            }
        // An endless recursion arrives as this kind too, and only the depth tells them apart. The
        // limit stops gdb from walking the whole stack, so reaching 5000 means that deep or
        // deeper.
        Command("-stack-info-depth --thread " + m_thread + " " + std::to_string(kOverflowDepth),
                [this, done](const MiRecord& r) {
                    const int depth = r.results.GetInt("depth", 0);
                    if (depth >= kOverflowDepth) {
                        m_crash.kind = ECrashKind::StackOverflow;
                        m_crash.depth = depth;
                    }
                    done();
                });
        return;
    case ECrashKind::DivisionByZero:
        for (const auto& name : Divisors(text))
            for (const auto& v : m_variables)
                if (v.name == name && (v.value == "0" || v.value == "0 '\\000'")) {
                    m_crash.divisorName = name;
                    break;
                }
        done();
        return;
    case ECrashKind::OutOfBounds: {
        std::vector<std::pair<std::string, std::string>> arrays;
        for (const auto& access : IndexedAccesses(text))
            for (const auto& v : m_variables)
                if (v.name == access.first && IsArrayType(v.type))
                    arrays.push_back(access);
        FindBoundsFacts(std::move(arrays), 0, std::move(done));
        return;
    }
    default:
        done();
    }
}

// Tries the accesses one after another, asking gdb for each index, and records the first that lies
// outside. For int a[10] and a[i] with i at 10, the value 10 is not below the length 10, so a,
// "i", 10 and 10 are stored. If all lie inside, arrayName is not set.
void CDebugSession::FindBoundsFacts(std::vector<std::pair<std::string, std::string>> accesses,
                                    std::size_t next, std::function<void()> done)
{
    if (next >= accesses.size()) {
        done();
        return;
    }
    const std::string name = accesses[next].first;
    const std::string index = accesses[next].second;
    long long length = -1;
    for (const auto& v : m_variables)
        if (v.name == name)
            length = ArrayLength(v.type);
    // The inner parentheses make the cast cover the whole index, as in (long long)(i + 1).
    Command("-data-evaluate-expression" + FrameOption() + " " + MiQuote("(long long)(" + index + ")"),
            [this, accesses, next, done, name, index, length](const MiRecord& r) {
                // An index that gdb cannot evaluate, or an array of unknown length, is passed over
                // in favour of the next access.
                if (r.cls == "done" && length >= 0) {
                    const long long value = std::strtoll(r.results.Get("value").c_str(), nullptr, 10);
                    if (value < 0 || value >= length) {
                        m_crash.arrayName = name;
                        m_crash.indexText = index;
                        m_crash.indexValue = value;
                        m_crash.arrayLength = length;
                        done();
                        return;
                    }
                }
                FindBoundsFacts(accesses, next + 1, done);
            });
}

// Ends the chain for ordinary stops as well as crashes. m_refreshing is cleared before the
// callbacks, so onStopped may itself call SelectFrame. onStateChanged is called by hand, since the
// state became Stopped before the data was there.
void CDebugSession::FinishStop()
{
    m_crashText = ExplainCrash(m_crash);
    m_refreshing = false;
    if (onStopped)
        onStopped();
    if (onStateChanged)
        onStateChanged();
}

// Refused while a refresh runs, as two chains would mix their results in m_variables. The crash
// facts are not gathered again: they belong to the frame chosen at the stop. onStopped is called
// once more, so it can come several times for one stop.
void CDebugSession::SelectFrame(int level)
{
    if (m_state != EDebugState::Stopped || m_refreshing || level < 0 || level >= static_cast<int>(m_frames.size()))
        return;
    m_selectedFrame = level;
    m_refreshing = true;
    FetchVariables([this] {
        m_refreshing = false;
        if (onStopped)
            onStopped();
    });
}

// 0 means that there is no line to show: the program is not stopped, or the selected frame is
// outside the user's file.
int CDebugSession::StoppedLine() const
{
    if (m_state != EDebugState::Stopped || m_selectedFrame >= static_cast<int>(m_frames.size()))
        return 0;
    const auto& frame = m_frames[static_cast<std::size_t>(m_selectedFrame)];
    return frame.inUserFile ? frame.line : 0;
}

// Lists count members of a value, beginning at first. done is called at once with an empty list
// when the program is not stopped, otherwise later from gdb's reply. Short arrays, structures and
// pointers go through a gdb variable object that lives for this one request; long arrays go to
// FetchArrayWindow.
void CDebugSession::FetchChildren(const SDebugVariable& parent, int first, int count,
                                  std::function<void(std::vector<SDebugVariable>)> done)
{
    if (m_state != EDebugState::Stopped) {
        done({});
        return;
    }
    const long long length = IsArrayType(parent.type) ? ArrayLength(parent.type) : -1;
    if (length > kDirectMembers) {
        FetchArrayWindow(parent, length, first, count, std::move(done));
        return;
    }
    const std::string options = FrameOption();
    // The "-" lets gdb choose a name for the object, which the reply carries, and the "*" ties it
    // to the frame given in the options.
    Command("-var-create" + options + " - * " + MiQuote(parent.expression), [this, parent, first, count, done](
                                                                                 const MiRecord& created) {
        const std::string var = created.results.Get("name");
        if (created.cls != "done" || var.empty()) {
            done({});
            return;
        }
        // The upper bound is exclusive: first 0 and count 100 ask for members 0 to 99.
        Command("-var-list-children --simple-values " + var + " " + std::to_string(first) + " "
                    + std::to_string(first + count),
                [this, parent, var, done](const MiRecord& r) {
                    std::vector<SDebugVariable> children;
                    if (const MiValue* list = r.results.Find("children")) {
                        for (const MiValue* c : list->Elements()) {
                            SDebugVariable child;
                            child.name = c->Get("exp");
                            child.type = c->Get("type");
                            child.value = c->Get("value");
                            child.expandable = c->GetInt("numchild", 0) > 0;
                            // Each child gets an expression that gdb can evaluate by itself, so it
                            // can be opened in turn: (a)[3] for an array, *(p) or (p)->x for a
                            // pointer, (s).x for a structure. The parentheses keep nested ones
                            // right, as in ((a)[3]).x.
                            if (IsArrayType(parent.type))
                                child.expression = "(" + parent.expression + ")[" + child.name + "]";
                            else if (IsPointerType(parent.type) && child.name.rfind('*', 0) == 0)
                                child.expression = "*(" + parent.expression + ")";
                            else if (IsPointerType(parent.type))
                                child.expression = "(" + parent.expression + ")->" + child.name;
                            else
                                child.expression = "(" + parent.expression + ")." + child.name;
                            if (child.value.empty() && child.expandable && !IsArrayType(child.type))
                                child.value = "{...}";
                            children.push_back(std::move(child));
                        }
                    }
                    // The object is deleted whether or not the listing worked, so none pile up in
                    // gdb as values are opened.
                    Command("-var-delete " + var);
                    done(std::move(children));
                });
    });
}

void CDebugSession::FetchArrayWindow(const SDebugVariable& parent, long long length, int first, int count,
                                     std::function<void(std::vector<SDebugVariable>)> done)
{
    // gdb makes a variable object for every member of an array before it lists any, which
    // takes most of a minute for a million; a window read as one value costs what it shows.
    if (first < 0 || first >= length || count <= 0) {
        done({});
        return;
    }
    // The last window is cut at the end of the array: of 1005 members, first 1000 and count 100
    // leave 5.
    count = static_cast<int>(std::min<long long>(count, length - first));
    const std::string element = ElementType(parent.type);
    if (element == "char" || element == "signed char" || element == "unsigned char") {
        // A char window would print as one string; its bytes are read instead.
        Command("-data-read-memory-bytes" + FrameOption() + " " + MiQuote("&(" + parent.expression + ")[" + std::to_string(first) + "]")
                    + " " + std::to_string(count),
                [parent, element, first, done](const MiRecord& r) {
                    std::vector<SDebugVariable> cells;
                    const MiValue* memory = r.results.Find("memory");
                    const auto blocks = memory ? memory->Elements() : std::vector<const MiValue*>{};
                    const std::string hex = blocks.empty() ? std::string() : blocks[0]->Get("contents");
                    // The contents are hex digits, two to a byte, so the digits at k belong to the
                    // member first + k / 2.
                    for (std::size_t k = 0; k + 1 < hex.size(); k += 2) {
                        const int byte = std::stoi(hex.substr(k, 2), nullptr, 16);
                        // The byte ff is 255 for unsigned char and -1 for the other two.
                        const int value = element == "unsigned char" ? byte : static_cast<signed char>(byte);
                        SDebugVariable cell;
                        cell.name = std::to_string(first + static_cast<long long>(k / 2));
                        cell.expression = "(" + parent.expression + ")[" + cell.name + "]";
                        cell.type = element;
                        cell.value = std::to_string(value);
                        // Printable ASCII is shown beside its number, as gdb does: the byte 41
                        // reads 65 'A'.
                        if (byte >= 0x20 && byte < 0x7f)
                            cell.value += std::string(" '") + static_cast<char>(byte) + "'";
                        cells.push_back(std::move(cell));
                    }
                    done(std::move(cells));
                });
        return;
    }
    // In gdb, x@n is an array of n members that begins at x, so *&(a)[1000]@5 prints members 1000
    // to 1004 as one braced list.
    const std::string expression = "*&(" + parent.expression + ")[" + std::to_string(first) + "]@" + std::to_string(count);
    Command("-data-evaluate-expression" + FrameOption() + " " + MiQuote(expression),
            [parent, element, first, done](const MiRecord& r) {
                std::vector<SDebugVariable> cells;
                if (r.cls == "done") {
                    const std::vector<std::string> values = SplitGdbList(r.results.Get("value"));
                    for (std::size_t k = 0; k < values.size(); ++k) {
                        SDebugVariable cell;
                        // The list carries no indices, so they are counted on from first: item 2
                        // of a window at 1000 is member 1002. A reply that is not a braced list
                        // gives no cells.
                        cell.name = std::to_string(first + static_cast<long long>(k));
                        cell.expression = "(" + parent.expression + ")[" + cell.name + "]";
                        cell.type = element;
                        cell.value = values[k];
                        cell.expandable = IsArrayType(element) || IsAggregateType(element) || IsPointerType(element);
                        cells.push_back(std::move(cell));
                    }
                }
                done(std::move(cells));
            });
}

// Evaluates in the selected frame and passes done either true with the value or false with gdb's
// message. When the program is not stopped, done runs before this returns.
void CDebugSession::Evaluate(const std::string& expression, std::function<void(bool, std::string)> done)
{
    if (m_state != EDebugState::Stopped) {
        done(false, "程序没有停下。");
        return;
    }
    Command("-data-evaluate-expression" + FrameOption() + " " + MiQuote(expression),
            [done](const MiRecord& r) {
                if (r.cls == "done")
                    done(true, r.results.Get("value"));
                else
                    done(false, r.results.Get("msg"));
            });
}

// Names the thread and frame in each request instead of relying on the selection gdb holds itself.
// It starts with a space because callers append it straight to the command.
std::string CDebugSession::FrameOption() const
{
    return " --thread " + m_thread + " --frame " + std::to_string(m_selectedFrame);
}

bool CDebugSession::IsUserFile(const std::string& file, const std::string& fullname) const
{
    if (fullname == m_start.sourcePath)
        return true;
    // tcc records the name it was given; the debug build names the file without its folder.
    return !file.empty() && BaseName(file) == BaseName(m_start.sourcePath) && file.find("../") == std::string::npos;
}

std::string CDebugSession::SourceLine(int line) const
{
    // A sourceLine function given at the start takes precedence, and the file is then not read at
    // all.
    if (m_start.sourceLine)
        return m_start.sourceLine(line);
    if (!m_sourceRead) {
        // Set before the file is opened, so a file that cannot be read is tried once per session
        // and then counts as empty.
        m_sourceRead = true;
        std::ifstream in(m_start.sourcePath, std::ios::binary);
        for (std::string text; std::getline(in, text);)
            m_sourceLines.push_back(text);
    }
    return line >= 1 && line <= static_cast<int>(m_sourceLines.size()) ? m_sourceLines[static_cast<std::size_t>(line - 1)]
                                                                       : std::string();
}
