#pragma once

// One program in one console: its pty, the screen that shows it, the conversion between
// the program's encoding and the screen's UTF-8, and the report when it ends. Driven by
// whoever owns the event loop: it says which descriptors to watch and is called when they
// are ready; nothing here blocks.

#include "console/CConsoleScreen.h"
#include "console/CPtySession.h"
#include "console/ConsoleEncoding.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SConsoleStart {
    std::string program;
    std::vector<std::string> args;
    std::string workingDir;
    std::vector<std::string> environment; // NAME=value on top of ours
    EConsoleEncoding encoding = EConsoleEncoding::Utf8;
    std::string helper = ConsoleHelperPath(); // see SPtyStart
    int rows = 25;
    int cols = 80;
};

class CConsoleSession {
public:
    enum class EState { NotStarted, Running, Ended };

    explicit CConsoleSession(int rows = 25, int cols = 80,
                             int maxScrollback = CConsoleScreen::kDefaultScrollback);
    ~CConsoleSession();

    bool Start(const SConsoleStart& start, std::string& error);
    // A console for a program another process starts on its terminal (a debugger's):
    // terminal names the terminal to give it. Its end comes through EndProgram.
    bool StartTerminal(const SConsoleStart& start, std::string& terminal, std::string& error);
    void EndProgram(const SProgramEnd& end) { m_pty.SetEnd(end); }

    EState State() const { return m_state; }
    CConsoleScreen& Screen() { return m_screen; }
    const CConsoleScreen& Screen() const { return m_screen; }
    const SProgramEnd& End() const { return m_end; }
    pid_t Pid() const { return m_pty.Pid(); }

    // The descriptors to watch: one that becomes readable when output has arrived, and one
    // that does when the program ends (-1 when the system has none: then call CheckEnd from
    // a timer).
    int OutputFd() const { return m_notifyFd; }
    int EndFd() const { return m_endFd; }
    // The pty itself, writable when input that waits can be sent.
    int InputFd() const { return m_pty.MasterFd(); }

    // Shows at most budget bytes of the output that has arrived. Returns true when more is
    // waiting (the caller lets the event loop run and calls again).
    bool ReadOutput(std::size_t budget);
    // Reaps the program if it has ended; once all it wrote is shown, shows the report. True
    // when the console has just changed to Ended.
    bool CheckEnd();
    // The most output kept waiting to be shown; a program that writes faster than that
    // waits for the console.
    static constexpr std::size_t kMaxBacklog = 32u << 20;
    // Sends input that is waiting for room in the terminal.
    void FlushInput() { m_pty.FlushInput(); }
    bool HasPendingInput() const { return m_pty.HasPendingInput(); }

    // Typed input: to the program while it runs; after its end, Enter asks to close.
    void TypeText(std::string_view utf8, unsigned mods = 0);
    void TypeKey(EConsoleKey key, unsigned mods = 0);
    void Paste(std::string_view utf8);
    void Resize(int rows, int cols);

    // Ends a program that still runs and what it left behind (the console is closing).
    void Terminate();

    // Told when the console should close: Enter after the end.
    std::function<void()> onCloseRequested;

private:
    void ShowOutput(std::string_view bytes);
    void ShowReport();
    // With the lock held: drops the wrapped rows of the backlog that would only scroll
    // through the screen and out of the scrollback.
    void SkipWrappedRows();
    void ReaderLoop();
    void StopReader();
    bool ReaderDone();

    // Shared with the reader thread.
    std::mutex m_mutex;
    std::condition_variable m_roomForMore;
    std::string m_backlog;
    bool m_readerDone = false;
    bool m_drained = false; // after the program's end, what it wrote has been read
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_reaped{false};
    std::thread m_reader;
    int m_notifyFd = -1; // eventfd: output has arrived, or the reader has finished
    int m_wakeFd = -1;   // eventfd: the reader is to stop
    bool m_endKnown = false;
    // What passing over a backlog needs to know of what was shown: whether the terminal may
    // be in any state but its first (the program sent an escape or control sequence), and
    // whether the last byte ended a line.
    bool m_sawSequence = false;
    bool m_atLineStart = true;
    std::size_t m_nextRowSkip = 0; // the backlog size at which to look for rows to skip again

    CConsoleScreen m_screen;
    CPtySession m_pty;
    EState m_state = EState::NotStarted;
    SProgramEnd m_end;
    int m_endFd = -1;
    int m_ownEndFd = -1; // the pidfd, when the end is watched through one
    std::unique_ptr<CStreamConverter> m_decoder; // program -> screen, when not UTF-8
    std::unique_ptr<CStreamConverter> m_encoder; // keyboard -> program, when not UTF-8
    CUtf8Repair m_repair;                         // program -> screen, when UTF-8
    std::string m_taken;
    std::string m_converted;
};
