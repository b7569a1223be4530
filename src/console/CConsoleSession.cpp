/*
 * A program's output travels from its pty over a reader thread into m_backlog, and from there, on
 * the thread of the event loop, through a converter onto the screen. Input goes the other way,
 * from the screen's onOutput into the pty. Start or StartTerminal comes first; after that the
 * owner calls ReadOutput and CheckEnd as the descriptors become readable. m_mutex guards the
 * backlog and the reader's flags, while the screen and the converters are used by the owner's
 * thread alone. The report is shown only when the program has ended and the backlog is empty.
 */
#include "console/CConsoleSession.h"

#include "console/FastForward.h"
#include "console/ProgramEndReport.h"

#include <poll.h>
#include <chrono>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// An eventfd adds up what is written to it, so several signals before the next Clear make a single
// wake-up.
void Signal(int fd)
{
    const std::uint64_t one = 1;
    [[maybe_unused]] auto n = ::write(fd, &one, sizeof one);
}
// One read sets the counter back to 0. The descriptors are non-blocking, so this returns at once
// when there was no signal.
void Clear(int fd)
{
    std::uint64_t value;
    [[maybe_unused]] auto n = ::read(fd, &value, sizeof value);
}
} // namespace

CConsoleSession::CConsoleSession(int rows, int cols, int maxScrollback)
    : m_screen(rows, cols, maxScrollback)
{
    m_screen.onOutput = [this](std::string_view bytes) {
        // Answers that the screen gives to queries in leftover output are dropped too once the
        // program's end is known.
        if (m_state != EState::Running || m_endKnown)
            return;
        if (!m_encoder) {
            m_pty.Write(bytes);
            return;
        }
        std::string encoded;
        m_encoder->Convert(bytes, encoded);
        m_pty.Write(encoded);
    };
}

CConsoleSession::~CConsoleSession()
{
    // The reader uses the pty and both eventfds, so it has to be joined before they are closed.
    // m_endFd is not in the list: it is either the pty's descriptor or the same as m_ownEndFd.
    Terminate();
    StopReader();
    for (int fd : {m_ownEndFd, m_notifyFd, m_wakeFd})
        if (fd >= 0)
            ::close(fd);
}

void CConsoleSession::StopReader()
{
    if (!m_reader.joinable())
        return;
    // Set before the signal, because the reader looks at it as soon as its poll returns.
    m_stop = true;
    Signal(m_wakeFd);
    m_roomForMore.notify_all();
    m_reader.join();
}

// Like Start, but no program is launched, so m_endFd stays -1 and the owner has to call CheckEnd
// without a descriptor to prompt it. After a failure the state is still NotStarted, and the
// destructor closes what was opened.
bool CConsoleSession::StartTerminal(const SConsoleStart& start, std::string& terminal, std::string& error)
{
    if (start.encoding == EConsoleEncoding::Gb18030) {
        m_decoder = std::make_unique<CStreamConverter>("GB18030", "UTF-8");
        m_encoder = std::make_unique<CStreamConverter>("UTF-8", "GB18030");
    }
    m_screen.Resize(start.rows, start.cols);
    m_notifyFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_notifyFd < 0 || m_wakeFd < 0) {
        error = "eventfd";
        return false;
    }
    // The size is read back from the screen, which raises values below 1, so that both sides agree
    // on it.
    if (!m_pty.OpenTerminal(m_screen.Rows(), m_screen.Cols(), start.encoding == EConsoleEncoding::Utf8, terminal,
                            error))
        return false;
    m_state = EState::Running;
    m_reader = std::thread([this] { ReaderLoop(); });
    return true;
}

bool CConsoleSession::Start(const SConsoleStart& start, std::string& error)
{
    if (start.encoding == EConsoleEncoding::Gb18030) {
        m_decoder = std::make_unique<CStreamConverter>("GB18030", "UTF-8");
        m_encoder = std::make_unique<CStreamConverter>("UTF-8", "GB18030");
    }
    m_screen.Resize(start.rows, start.cols);
    SPtyStart pty;
    pty.program = start.program;
    pty.args = start.args;
    pty.workingDir = start.workingDir;
    pty.environment = start.environment;
    pty.rows = m_screen.Rows();
    pty.cols = m_screen.Cols();
    pty.utf8Input = start.encoding == EConsoleEncoding::Utf8;
    pty.helper = start.helper;
    m_notifyFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_notifyFd < 0 || m_wakeFd < 0) {
        error = "eventfd";
        return false;
    }
    // The pty must exist before the thread starts, since ReaderLoop fetches its descriptor once,
    // at the beginning.
    if (!m_pty.Start(pty, error))
        return false;
    m_state = EState::Running;
    // The helper's report, or else a pidfd, turns the program's end into an event instead
    // of something to poll for.
    m_endFd = m_pty.ReportFd();
    // Only the pidfd is ours to close, so it is also stored in m_ownEndFd. If the call fails both
    // are -1, and the owner has to use a timer.
    if (m_endFd < 0)
        m_endFd = m_ownEndFd = int(::syscall(SYS_pidfd_open, m_pty.Pid(), 0));
    m_reader = std::thread([this] { ReaderLoop(); });
    return true;
}

// Runs on the reader thread and touches the pty, the backlog and the flags, but not the screen. It
// leaves the loop when the pty is closed or m_stop is set.
void CConsoleSession::ReaderLoop()
{
    const int master = m_pty.MasterFd();
    std::string chunk;
    using Clock = std::chrono::steady_clock;
    Clock::time_point endSeen{};
    bool drained = false;
    // The flag is set under the lock and signalled after it, so that the owner wakes and CheckEnd
    // finds it.
    const auto markDrained = [&] {
        {
            std::lock_guard lock(m_mutex);
            m_drained = true;
        }
        drained = true;
        Signal(m_notifyFd);
    };
    for (;;) {
        pollfd fds[2] = {{master, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        // After the program's end a timeout of 50 ms without an event counts as quiet. CheckEnd
        // signals m_wakeFd, so a wait of 500 ms already begun is cut short.
        const int ready = ::poll(fds, 2, m_reaped && !drained ? 50 : 500);
        if (m_stop)
            break;
        if (ready > 0 && (fds[1].revents & POLLIN))
            Clear(m_wakeFd);
        // Once the program has ended, what it wrote has come when the terminal is quiet for
        // a moment, or after a moment at most: a process it left behind may write on, and
        // its output follows the report, as in a terminal that stays open.
        if (m_reaped && !drained) {
            // The 100 ms run from the first pass that sees the end, not from the end itself.
            if (endSeen == Clock::time_point{})
                endSeen = Clock::now();
            if (ready == 0 || Clock::now() - endSeen > std::chrono::milliseconds(100))
                markDrained();
        }
        chunk.clear();
        const auto r = m_pty.Read(chunk, 64 * 1024);
        if (r == CPtySession::ERead::Closed)
            break;
        if (r == CPtySession::ERead::Nothing)
            continue;
        std::unique_lock lock(m_mutex);
        // The size is tested before the append, so the backlog can pass kMaxBacklog by one chunk.
        // While this waits nothing is read from the pty, which in the end holds the program up.
        m_roomForMore.wait(lock, [&] { return m_stop || m_backlog.size() < kMaxBacklog; });
        if (m_stop)
            break;
        // Only the step from empty to filled is signalled. An owner that gets true from ReadOutput
        // must therefore call it again by itself, as no further signal comes for what is left.
        const bool wasEmpty = m_backlog.empty();
        m_backlog.append(chunk);
        lock.unlock();
        if (wasEmpty)
            Signal(m_notifyFd);
    }
    {
        std::lock_guard lock(m_mutex);
        m_readerDone = true;
    }
    Signal(m_notifyFd);
}

// Either flag will do: the pty was closed, or the output went quiet after the end. An empty
// backlog means that ReadOutput has taken everything.
bool CConsoleSession::ReaderDone()
{
    std::lock_guard lock(m_mutex);
    return (m_readerDone || m_drained) && m_backlog.empty();
}

void CConsoleSession::ShowOutput(std::string_view bytes)
{
    // Looks for escape, the two shift codes and the control characters U+0080 to U+009F, which
    // UTF-8 writes as C2 80 to C2 9F: C2 9B counts, C2 A9 does not. Once found the flag stays set,
    // and ReadOutput skips nothing from then on.
    if (!m_sawSequence) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (c == 0x1B || c == 0x0E || c == 0x0F ||
                (c == 0xC2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
                 static_cast<unsigned char>(bytes[i + 1]) <= 0x9F)) {
                m_sawSequence = true;
                break;
            }
        }
    }
    if (!bytes.empty())
        m_atLineStart = bytes.back() == '\n';
    m_converted.clear();
    if (m_decoder)
        m_decoder->Convert(bytes, m_converted);
    else
        m_repair.Convert(bytes, m_converted);
    m_screen.Feed(m_converted);
}

bool CConsoleSession::ReadOutput(std::size_t budget)
{
    if (m_notifyFd < 0)
        return false;
    // Cleared before the backlog is looked at: the other way round, a signal for output that
    // arrived in between would be wiped out and that output left waiting.
    Clear(m_notifyFd);
    bool more;
    {
        std::lock_guard lock(m_mutex);
        // Far behind a program that prints plain lines: pass over those that would only
        // scroll through the screen and out of the scrollback.
        constexpr std::size_t kFarBehind = 1u << 20;
        if (m_backlog.size() > kFarBehind && !m_decoder && !m_sawSequence && m_atLineStart) {
            // With the default 10000 lines of scrollback and 25 rows this is 10026 lines.
            const long long keep = m_screen.MaxScrollback() + m_screen.Rows() + 1;
            const fastforward::SSkip skip = fastforward::Skippable(m_backlog, keep);
            if (skip.bytes > 0) {
                m_backlog.erase(0, skip.bytes);
                // Skipped lines count as scrolled off, so that LinesDropped matches what the
                // program wrote.
                m_screen.CountSkippedLines(skip.lines);
            }
        }
        // The same for text without line ends, which wraps: a flood that Ctrl+C ends
        // would otherwise keep scrolling by long after the program is gone.
        // Once the program is gone, only its last screenful is shown exactly (Ctrl+C on a
        // flood shows the end at once).
        const std::size_t farBehind = m_endKnown ? std::size_t(m_screen.Rows()) * std::size_t(m_screen.Cols()) * 4 + 4096 : kFarBehind;
        // With half a character still held in m_repair, a skip would join it to bytes from further
        // on.
        if (m_backlog.size() > farBehind && m_backlog.size() >= m_nextRowSkip && !m_decoder &&
            !m_sawSequence && !m_repair.HasPending())
            SkipWrappedRows();
        // A vain search at 2 MiB sets the mark to 4 MiB; once the backlog is below 1 MiB the mark
        // is dropped, and the next flood is looked at afresh.
        if (m_backlog.size() < m_nextRowSkip / 4)
            m_nextRowSkip = 0;
        const std::size_t n = std::min(budget, m_backlog.size());
        // Copied out under the lock but shown after it is released, so the reader can go on while
        // the screen works.
        m_taken.assign(m_backlog, 0, n);
        m_backlog.erase(0, n);
        more = !m_backlog.empty();
    }
    m_roomForMore.notify_one();
    if (!m_taken.empty())
        ShowOutput(m_taken);
    return more;
}

// Meant to be called repeatedly: the first calls wait for the end, later ones for the rest of the
// output, and just one returns true.
bool CConsoleSession::CheckEnd()
{
    if (m_state != EState::Running)
        return false;
    if (!m_endKnown) {
        if (!m_pty.PollEnd(m_end))
            return false;
        m_endKnown = true;
        // m_endKnown serves this thread; m_reaped tells the reader to start watching for quiet.
        m_reaped = true;
        {
            std::lock_guard lock(m_mutex);
            // The limit in ReadOutput is much lower from now on, and an old mark would keep it
            // from taking effect.
            m_nextRowSkip = 0;
        }
        Signal(m_wakeFd);
    }
    m_pty.ReapHelper();
    // The report comes after everything the program wrote.
    if (!ReaderDone())
        return false;
    m_state = EState::Ended;
    ShowReport();
    return true;
}

// The text goes straight to the screen with no terminal driver in between, so each line end needs
// its own '\r'.
void CConsoleSession::ShowReport()
{
    std::string cut;
    // Gets out what m_repair still holds of a character cut off at the end. This comes before
    // CursorCol is read, as it can move the cursor.
    if (!m_decoder)
        m_repair.Finish(cut);
    m_screen.Feed(cut);
    // Resets colours and attributes the program may have left on.
    std::string text = "\x1b[0m";
    // The report starts a line of its own, whatever the program left on the last one.
    if (m_screen.CursorCol() != 0)
        text += "\r\n";
    text += "\r\n";
    const auto lines = programend::ReportLines(m_end);
    const bool failed = m_end.signaled || m_end.exitCode != 0 || !m_end.startError.empty();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The summary in the colour of its outcome, the explanation plain.
        text += i == 0 ? (failed ? "\x1b[1;31m" : "\x1b[1;32m") : "\x1b[0m";
        text += lines[i];
        text += "\x1b[0m\r\n";
    }
    text += programend::kPressEnter;
    m_screen.Feed(text);
}

void CConsoleSession::TypeText(std::string_view utf8, unsigned mods)
{
    if (m_state == EState::Running)
        m_screen.TypeText(utf8, mods);
}

void CConsoleSession::TypeKey(EConsoleKey key, unsigned mods)
{
    if (m_state == EState::Running)
        m_screen.TypeKey(key, mods);
    else if (m_state == EState::Ended && key == EConsoleKey::Enter && onCloseRequested)
        onCloseRequested();
}

void CConsoleSession::Paste(std::string_view utf8)
{
    if (m_state == EState::Running)
        m_screen.Paste(utf8);
}

void CConsoleSession::Resize(int rows, int cols)
{
    // The screen goes first because it corrects the size that the pty is then given.
    m_screen.Resize(rows, cols);
    m_pty.Resize(m_screen.Rows(), m_screen.Cols());
}

void CConsoleSession::Terminate()
{
    m_pty.Terminate();
}

void CConsoleSession::SkipWrappedRows()
{
    const std::size_t bytes =
        fastforward::PassOverWrappedRows(m_screen, m_backlog, m_endKnown ? m_screen.Rows() + 1 : 0);
    // The search runs with the lock held, so repeating it on each call would slow the reader down
    // as well.
    if (bytes == 0) {
        // Not worth looking through again before the backlog has doubled.
        m_nextRowSkip = m_backlog.size() * 2;
        return;
    }
    m_backlog.erase(0, bytes);
    m_atLineStart = true;
}
