#pragma once

// The real program in a private X server, for the end-to-end benchmarks: starts Xvfb (and
// openbox, where installed, as a user's desktop would have a window manager), starts tarnc
// with its frame timestamps on (TARNC_FRAME_TIMES, see src/host/FrameTiming.h) and private
// settings, reads the timestamps, finds its window and sends keys through XTest.

#include "SampleSource.h"

#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace xbench {

inline long long Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

inline double Ms(long long ns)
{
    return double(ns) / 1e6;
}

inline void SleepMs(int ms)
{
    timespec t{ms / 1000, (ms % 1000) * 1'000'000L};
    while (nanosleep(&t, &t) != 0 && errno == EINTR) {
    }
}

// Every process started here, so that a failure ends them too.
inline std::vector<pid_t>& Children()
{
    static std::vector<pid_t> children;
    return children;
}

inline void StopChild(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    bool ended = false;
    for (int i = 0; i < 100 && !ended; ++i) {
        ended = waitpid(pid, nullptr, WNOHANG) == pid;
        if (!ended)
            SleepMs(20);
    }
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    // Forgotten once reaped: its number may belong to another process soon.
    auto& children = Children();
    children.erase(std::remove(children.begin(), children.end(), pid), children.end());
}

[[noreturn]] inline void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    auto children = Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        StopChild(*it);
    std::exit(1);
}

// Starts argv with extra NAME=value settings; its stderr goes to stderrFd (or nowhere).
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   int stderrFd = -1)
{
    const pid_t pid = fork();
    if (pid < 0)
        Fail("fork failed");
    if (pid == 0) {
        for (const auto& setting : env)
            putenv(strdup(setting.c_str()));
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(stderrFd >= 0 ? stderrFd : null, 2);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    Children().push_back(pid);
    return pid;
}

inline std::string ProgramDir()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

// The options every benchmark of the real program takes: --tarnc PATH (default: the release
// build beside the benchmark), --dir DIR for the generated files, --keep to leave them.
struct SProgramOptions {
    std::string tarnc = ProgramDir() + "/../src/tarnc";
    std::string dir = "/tmp";
    bool keep = false;

    // True when argv[i] is one of them; i then stands on its last word.
    bool Take(int argc, char** argv, int& i)
    {
        const std::string arg = argv[i];
        if (arg == "--tarnc" && i + 1 < argc)
            tarnc = argv[++i];
        else if (arg == "--dir" && i + 1 < argc)
            dir = argv[++i];
        else if (arg == "--keep")
            keep = true;
        else
            return false;
        return true;
    }
    // Ends the benchmark unless the program is there to run.
    void CheckProgram() const
    {
        if (access(tarnc.c_str(), X_OK) != 0)
            Fail("no program at " + tarnc);
    }
};

// Kilobytes of a /proc/<pid>/status field (VmHWM, VmRSS), or -1.
inline long StatusKb(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::atol(line.c_str() + prefix.size());
    return -1;
}

// User plus system CPU time of a process, in clock ticks.
inline long long CpuTicks(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atoll(field.c_str());
        if (i == 15) {
            stime = std::atoll(field.c_str());
            break;
        }
    }
    return utime + stime;
}

inline std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    in >> a >> b >> c;
    return a + " " + b + " " + c;
}

class CXServer {
public:
    CXServer()
    {
        int n = 90;
        while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
               std::filesystem::exists("/tmp/.X" + std::to_string(n) + "-lock"))
            ++n;
        m_name = ":" + std::to_string(n);
        m_xvfb = Spawn({"Xvfb", m_name, "-screen", "0", "1280x800x24", "-nolisten", "tcp"}, {});
        for (int i = 0; i < 100 && !m_pDisplay; ++i) {
            SleepMs(50);
            m_pDisplay = XOpenDisplay(m_name.c_str());
        }
        if (!m_pDisplay)
            Fail("Xvfb did not start on " + m_name);
        // Xlib's own handler ends the process and would leave the server running.
        XSetErrorHandler([](Display* d, XErrorEvent* e) -> int {
            char text[256];
            XGetErrorText(d, e->error_code, text, sizeof text);
            Fail(std::string("X error: ") + text);
        });
        int event, error, major, minor;
        if (!XTestQueryExtension(m_pDisplay, &event, &error, &major, &minor))
            Fail("the X server has no XTEST");
        if (access("/usr/bin/openbox", X_OK) == 0) {
            m_wm = Spawn({"/usr/bin/openbox"}, {"DISPLAY=" + m_name});
            SleepMs(300);
        }
    }
    ~CXServer()
    {
        XCloseDisplay(m_pDisplay);
        StopChild(m_wm);
        StopChild(m_xvfb);
    }
    CXServer(const CXServer&) = delete;
    CXServer& operator=(const CXServer&) = delete;

    Display* Dpy() const { return m_pDisplay; }
    const std::string& Name() const { return m_name; }

    // Presses and releases sym with the modifiers held.
    void Key(KeySym sym, std::initializer_list<KeySym> mods = {}) const
    {
        Press(sym, mods);
        Release(sym, mods);
    }
    void Press(KeySym sym, std::initializer_list<KeySym> mods = {}) const
    {
        for (KeySym m : mods)
            XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, m), True, CurrentTime);
        if (NeedsShift(sym))
            XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, XK_Shift_L), True, CurrentTime);
        XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, sym), True, CurrentTime);
        XFlush(m_pDisplay);
    }
    void Release(KeySym sym, std::initializer_list<KeySym> mods = {}) const
    {
        XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, sym), False, CurrentTime);
        if (NeedsShift(sym))
            XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, XK_Shift_L), False, CurrentTime);
        for (KeySym m : mods)
            XTestFakeKeyEvent(m_pDisplay, XKeysymToKeycode(m_pDisplay, m), False, CurrentTime);
        XFlush(m_pDisplay);
    }
    // A symbol on the shifted level of its key ("*", "(", capitals).
    bool NeedsShift(KeySym sym) const
    {
        const KeyCode code = XKeysymToKeycode(m_pDisplay, sym);
        return XkbKeycodeToKeysym(m_pDisplay, code, 0, 0) != sym && XkbKeycodeToKeysym(m_pDisplay, code, 0, 1) == sym;
    }
    void Type(const std::string& text) const
    {
        for (char ch : text)
            Key(ch == '\n' ? XK_Return : KeySym(static_cast<unsigned char>(ch)));
    }

private:
    std::string m_name;
    pid_t m_xvfb = 0;
    pid_t m_wm = 0;
    Display* m_pDisplay = nullptr;
};

// One timestamp of the program: "tarnc-time <name> <ns> <a> <b>".
struct SEvent {
    std::string name;
    long long ns = 0, a = -1, b = -1;
};

class CTarnc {
public:
    CTarnc(const CXServer& x, const std::string& program, const std::vector<std::string>& args)
        : m_x(x)
    {
        char home[] = "/tmp/tarnc-bench-XXXXXX";
        if (!mkdtemp(home))
            Fail("no temporary home");
        m_home = home;
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            Fail("pipe failed");
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        m_startNs = Now();
        m_pid = Spawn(argv,
                      {"DISPLAY=" + x.Name(), "TARNC_FRAME_TIMES=1", "HOME=" + m_home,
                       "XDG_CONFIG_HOME=" + m_home + "/config", "XDG_STATE_HOME=" + m_home + "/state",
                       "XDG_CACHE_HOME=" + m_home + "/cache", "LANG=C.UTF-8"},
                      fds[1]);
        close(fds[1]);
        m_fd = fds[0];
    }
    ~CTarnc()
    {
        StopChild(m_pid);
        close(m_fd);
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    CTarnc(const CTarnc&) = delete;
    CTarnc& operator=(const CTarnc&) = delete;

    pid_t Pid() const { return m_pid; }
    long long StartNs() const { return m_startNs; }

    // The next timestamp within timeoutMs; false when none came.
    bool Next(SEvent& e, int timeoutMs)
    {
        const long long deadline = Now() + timeoutMs * 1'000'000LL;
        for (;;) {
            if (const auto eol = m_pending.find('\n'); eol != std::string::npos) {
                const std::string line = m_pending.substr(0, eol);
                m_pending.erase(0, eol + 1);
                std::istringstream in(line);
                std::string tag;
                in >> tag;
                if (tag != "tarnc-time")
                    continue; // the toolkit's own complaints
                in >> e.name >> e.ns >> e.a >> e.b;
                if (std::getenv("XBENCH_DEBUG"))
                    std::fprintf(stderr, "  %s %.3f ms %lld %lld\n", e.name.c_str(), Ms(e.ns - m_startNs), e.a, e.b);
                return true;
            }
            const long long left = deadline - Now();
            if (left <= 0)
                return false;
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, int(std::max(1LL, left / 1'000'000LL))) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = read(m_fd, buf, sizeof buf);
            if (n <= 0)
                Fail("tarnc ended");
            m_pending.append(buf, std::size_t(n));
        }
    }

    SEvent WaitFor(const std::function<bool(const SEvent&)>& wanted, int timeoutMs, const std::string& what)
    {
        const long long deadline = Now() + timeoutMs * 1'000'000LL;
        SEvent e;
        while (Next(e, int(std::max(0LL, (deadline - Now()) / 1'000'000LL))))
            if (wanted(e))
                return e;
        Fail("timed out waiting for " + what);
    }
    SEvent WaitFor(const std::string& name, int timeoutMs)
    {
        return WaitFor([&](const SEvent& e) { return e.name == name; }, timeoutMs, name);
    }

    // Waits until the program has used no CPU for quietMs (its idle work is done), reading
    // its timestamps meanwhile; the last frame seen is kept.
    void WaitIdle(int quietMs, int timeoutMs)
    {
        const long long deadline = Now() + timeoutMs * 1'000'000LL;
        long long ticks = CpuTicks(m_pid);
        long long since = Now();
        SEvent e;
        while (Now() < deadline) {
            while (Next(e, 20))
                if (e.name == "frame")
                    m_lastFrame = e;
            const long long now = CpuTicks(m_pid);
            if (now != ticks) {
                ticks = now;
                since = Now();
            } else if (Now() - since >= quietMs * 1'000'000LL) {
                return;
            }
        }
        std::fprintf(stderr, "warning: tarnc still busy after %d ms\n", timeoutMs);
    }
    const SEvent& LastFrame() const { return m_lastFrame; }

    // The program's main window (the largest mapped top-level window of its process).
    Window FindWindow(int timeoutMs)
    {
        Display* d = m_x.Dpy();
        const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
        const long long deadline = Now() + timeoutMs * 1'000'000LL;
        while (Now() < deadline) {
            Window best = 0;
            long bestArea = 0;
            Search(d, DefaultRootWindow(d), pidAtom, best, bestArea, 0);
            if (best)
                return best;
            SleepMs(20);
        }
        Fail("no window of tarnc");
    }

    // Gives w the keyboard, as a click on it would.
    void Focus(Window w)
    {
        Display* d = m_x.Dpy();
        XRaiseWindow(d, w);
        XSetInputFocus(d, w, RevertToParent, CurrentTime);
        XSync(d, False);
    }

private:
    void Search(Display* d, Window w, Atom pidAtom, Window& best, long& bestArea, int depth)
    {
        Window root, parent, *children = nullptr;
        unsigned n = 0;
        if (!XQueryTree(d, w, &root, &parent, &children, &n))
            return;
        for (unsigned i = 0; i < n; ++i) {
            Atom type;
            int format;
            unsigned long count, after;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(d, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                                   &after, &data) == Success && data && count == 1) {
                const long pid = *reinterpret_cast<long*>(data);
                XWindowAttributes attrs;
                if (pid == m_pid && XGetWindowAttributes(d, children[i], &attrs) &&
                    attrs.map_state == IsViewable && long(attrs.width) * attrs.height > bestArea) {
                    best = children[i];
                    bestArea = long(attrs.width) * attrs.height;
                }
            }
            if (data)
                XFree(data);
            if (depth < 2) // the window manager's frame holds the client window
                Search(d, children[i], pidAtom, best, bestArea, depth + 1);
        }
        if (children)
            XFree(children);
    }

    const CXServer& m_x;
    std::string m_home;
    pid_t m_pid = 0;
    int m_fd = -1;
    long long m_startNs = 0;
    std::string m_pending;
    SEvent m_lastFrame;
};

// A generated C file (SampleSource.h) of about nMegabytes, written once per size under dir.
inline std::string SourceFile(const std::string& dir, int nMegabytes)
{
    const std::string path = dir + "/tarn-bench-" + std::to_string(nMegabytes) + "MB.c";
    const std::uintmax_t size = std::uintmax_t(nMegabytes) << 20;
    std::error_code ec;
    if (std::filesystem::file_size(path, ec) >= size && !ec)
        return path;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    std::string piece;
    std::uintmax_t written = 0;
    for (std::size_t line = 0; written + piece.size() < size; ++line) {
        piece += samplesource::Line(line);
        piece += '\n';
        if (piece.size() >= (8u << 20)) {
            out.write(piece.data(), std::streamsize(piece.size()));
            written += piece.size();
            piece.clear();
        }
    }
    out.write(piece.data(), std::streamsize(piece.size()));
    out.close();
    if (!out)
        Fail("could not write " + path);
    // Written back before the runs, which would otherwise compete with the write-back.
    const int fd = open(path.c_str(), O_RDONLY);
    fsync(fd);
    close(fd);
    return path;
}

// Reads a file once so that its open measures the page cache, not the disk.
inline void Warm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buf(1 << 20);
    while (in.read(buf.data(), std::streamsize(buf.size())) || in.gcount() > 0) {
    }
}

} // namespace xbench
