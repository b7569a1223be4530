#include "console/CConsoleSession.h"

#include "console/ProgramEndReport.h"

#include <sys/syscall.h>
#include <unistd.h>

CConsoleSession::CConsoleSession(int rows, int cols, int maxScrollback)
    : m_screen(rows, cols, maxScrollback)
{
    m_screen.onOutput = [this](std::string_view bytes) {
        if (m_state != EState::Running)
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
    Terminate();
    if (m_endFd >= 0)
        ::close(m_endFd);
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
    if (!m_pty.Start(pty, error))
        return false;
    m_state = EState::Running;
    // A pidfd turns the program's end into an event instead of something to poll for.
    m_endFd = int(::syscall(SYS_pidfd_open, m_pty.Pid(), 0));
    return true;
}

void CConsoleSession::ShowOutput(std::string_view bytes)
{
    if (!m_decoder) {
        m_screen.Feed(bytes);
        return;
    }
    m_converted.clear();
    m_decoder->Convert(bytes, m_converted);
    m_screen.Feed(m_converted);
}

bool CConsoleSession::ReadOutput(std::size_t budget)
{
    constexpr std::size_t kChunk = 64 * 1024;
    std::size_t taken = 0;
    while (taken < budget) {
        m_readBuffer.clear();
        const auto r = m_pty.Read(m_readBuffer, std::min(kChunk, budget - taken));
        if (r != CPtySession::ERead::Data)
            return false;
        taken += m_readBuffer.size();
        ShowOutput(m_readBuffer);
    }
    return true;
}

bool CConsoleSession::CheckEnd()
{
    if (m_state != EState::Running || !m_pty.PollEnd(m_end))
        return false;
    // What it wrote just before it ended is still in the terminal.
    // Bounded: a process the program left behind may hold the terminal and keep writing.
    ReadOutput(8 << 20);
    m_state = EState::Ended;
    ShowReport();
    return true;
}

void CConsoleSession::ShowReport()
{
    std::string text = "\x1b[0m";
    // The report starts a line of its own, whatever the program left on the last one.
    if (m_screen.CursorCol() != 0)
        text += "\r\n";
    text += "\r\n";
    const auto lines = programend::ReportLines(m_end);
    const bool failed = m_end.signaled || m_end.exitCode != 0;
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
    m_screen.Resize(rows, cols);
    m_pty.Resize(m_screen.Rows(), m_screen.Cols());
}

void CConsoleSession::Terminate()
{
    if (m_state == EState::Running)
        m_pty.Terminate();
}
