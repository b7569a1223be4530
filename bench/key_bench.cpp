// Keystroke to changed pixels in the real program, end to end, in a private Xvfb: XTest
// presses a key in tarnc's window (the release build beside this benchmark) showing a big
// generated C file, and XDamage tells when the window's pixels changed. A damage no wider
// than the caret is the caret blinking, not the keystroke, and is not counted.
//
//   key_bench [--tarnc PATH] [--dir DIR] [--keys N] [--shot FILE.ppm] [--keep] [--reference] [MB]
//                                                          (default 400 keys, 100 MB)
//
// Typing alternates a letter and Backspace, so the text stays as it was. Scenarios: typing
// in the middle of the file (the caret put there by Find), typing on line 1, typing "/*" on
// line 1, where the second key turns everything below into a comment, and last, with "/*"
// left there, Ctrl+End at once and when the program is idle. --shot saves the window after
// that jump, to see that the end of the file shows as comment (and FILE.top.ppm before it).
//
// An edit repaints from its row to the bottom of the window: Find leaves the middle line on
// the last row, so a key there repaints one row, while on line 1 it repaints them all. Each
// scenario also gives the medians of a key's three parts, from the program's "key" and
// "frame" timestamps: X to the view, the program's own work to the flushed frame, and the
// frame to the X server's damage. --reference first times the same typing on line 1 in vim
// inside xterm, in the same X server: the baseline of this machine's X pipeline.

#include "XSession.h"

#include <X11/extensions/Xdamage.h>

using namespace xbench;

namespace {

class CDamage {
public:
    CDamage(Display* d, Window w) : m_pDisplay(d)
    {
        int error = 0;
        if (!XDamageQueryExtension(d, &m_nEventBase, &error))
            Fail("the X server has no DAMAGE");
        XDamageCreate(d, w, XDamageReportRawRectangles);
        XSync(d, False);
    }
    // The damage object goes with the window or the connection.
    CDamage(const CDamage&) = delete;
    CDamage& operator=(const CDamage&) = delete;

    // When the first damage wider than the caret arrived, or -1 after timeoutMs.
    long long Wait(int timeoutMs)
    {
        const long long deadline = Now() + timeoutMs * 1'000'000LL;
        for (;;) {
            while (XPending(m_pDisplay)) {
                XEvent ev;
                XNextEvent(m_pDisplay, &ev);
                if (ev.type == m_nEventBase + XDamageNotify &&
                    reinterpret_cast<XDamageNotifyEvent&>(ev).area.width > kCaretWidth)
                    return Now();
            }
            const long long left = deadline - Now();
            if (left <= 0)
                return -1;
            pollfd p{ConnectionNumber(m_pDisplay), POLLIN, 0};
            poll(&p, 1, int(std::max(1LL, left / 1'000'000LL)));
        }
    }
    // Reads damage until none came for quietMs.
    void Settle(int quietMs)
    {
        while (Wait(quietMs) >= 0) {
        }
    }

private:
    static constexpr int kCaretWidth = 4;
    Display* m_pDisplay;
    int m_nEventBase = 0;
};

struct SFigures {
    double p50, p99, worst, first;
    int missed;
    // Medians of the parts of a keystroke: the key on its way to the view, the view's work
    // up to the flushed frame, and the frame on its way to the X server's damage.
    double toView = -1, inView = -1, toScreen = -1;
};

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
    return v[v.size() / 2];
}

SFigures Summarise(std::vector<double> v, int missed)
{
    if (v.empty())
        return {0, 0, 0, 0, missed};
    const double first = v.front();
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)], v.back(), first, missed};
}

void Print(const char* name, const SFigures& f, std::size_t n)
{
    std::printf("  %-28s p50 %6.2f ms  p99 %6.2f ms  worst %7.2f ms  first %6.2f ms  (%zu keys%s)\n", name, f.p50,
                f.p99, f.worst, f.first, n, f.missed ? ", some showed no change" : "");
    if (f.inView >= 0)
        std::printf("  %-28s medians: to the view %.2f ms, in tarnc %.2f ms, frame to damage %.2f ms\n", "",
                    f.toView, f.inView, f.toScreen);
    if (f.missed)
        std::printf("  %-28s %d keys changed no pixels within 1 s\n", "", f.missed);
}

// Each key pressed on its own, after the window has settled from the one before.
SFigures TimeKeys(const CXServer& x, CDamage& damage, CTarnc* app, const std::vector<KeySym>& keys,
                  const std::function<bool(std::size_t)>& measured = [](std::size_t) { return true; })
{
    std::vector<double> samples, toView, inView, toScreen;
    int missed = 0;
    SEvent e;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        damage.Settle(30);
        while (app && app->Next(e, 1)) {
            // timestamps of earlier keys and of the caret's blinking
        }
        const long long t0 = Now();
        x.Press(keys[i]);
        const long long shown = damage.Wait(1000);
        x.Release(keys[i]);
        if (!measured(i))
            continue;
        if (shown < 0) {
            ++missed;
            continue;
        }
        samples.push_back(Ms(shown - t0));
        if (!app)
            continue;
        // The program's own timestamps of this key (the same clock), when it wrote them in time.
        long long key = -1, frame = -1;
        while (frame < 0 && app->Next(e, 20)) {
            if (e.name == "key" && key < 0)
                key = e.ns;
            else if (e.name == "frame" && key >= 0)
                frame = e.ns;
        }
        if (frame >= 0) {
            toView.push_back(Ms(key - t0));
            inView.push_back(Ms(frame - key));
            toScreen.push_back(Ms(shown - frame));
        }
    }
    damage.Settle(30);
    SFigures f = Summarise(samples, missed);
    f.toView = Median(toView);
    f.inView = Median(inView);
    f.toScreen = Median(toScreen);
    return f;
}

void SavePpm(Display* d, Window w, const std::string& path)
{
    XWindowAttributes attrs;
    XGetWindowAttributes(d, w, &attrs);
    XImage* image = XGetImage(d, w, 0, 0, unsigned(attrs.width), unsigned(attrs.height), AllPlanes, ZPixmap);
    if (!image)
        return;
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << attrs.width << " " << attrs.height << "\n255\n";
    for (int y = 0; y < attrs.height; ++y)
        for (int x = 0; x < attrs.width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            const char rgb[3] = {char((pixel >> 16) & 0xFF), char((pixel >> 8) & 0xFF), char(pixel & 0xFF)};
            out.write(rgb, 3);
        }
    XDestroyImage(image);
}

std::vector<KeySym> LetterAndBackspace(int n)
{
    std::vector<KeySym> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back(i % 2 ? XK_BackSpace : XK_x);
    return keys;
}

// The top-level window titled title, found through the window manager's frames.
Window FindTitled(Display* d, Window w, const std::string& title, int depth = 0)
{
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n))
        return 0;
    Window found = 0;
    for (unsigned i = 0; i < n && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(d, children[i], &name) && name) {
            if (title == name)
                found = children[i];
            XFree(name);
        }
        if (!found && depth < 2)
            found = FindTitled(d, children[i], title, depth + 1);
    }
    if (children)
        XFree(children);
    return found;
}

// The same typing on line 1 of the same file in vim inside xterm, in the same X server just
// before: what this machine's X pipeline gives a terminal editor, as the baseline.
void TimeReference(const CXServer& x, const std::string& path, int nKeys)
{
    if (access("/usr/bin/xterm", X_OK) != 0 || access("/usr/bin/vim", X_OK) != 0) {
        std::printf("  %-28s (no xterm or vim here)\n", "vim in xterm, line 1");
        return;
    }
    const std::string title = "key-bench-reference";
    const pid_t pid = Spawn({"/usr/bin/xterm", "-T", title, "-geometry", "150x45", "-e", "/usr/bin/vim", "-u",
                             "NONE", "-i", "NONE", "-N", "-n", "-c", "set backspace=2", path},
                            {"DISPLAY=" + x.Name()});
    Window w = 0;
    for (int i = 0; i < 500 && !w; ++i) {
        SleepMs(20);
        w = FindTitled(x.Dpy(), DefaultRootWindow(x.Dpy()), title);
        XWindowAttributes attrs;
        if (w && (!XGetWindowAttributes(x.Dpy(), w, &attrs) || attrs.map_state != IsViewable))
            w = 0; // not shown yet
    }
    if (!w) {
        StopChild(pid);
        std::printf("  %-28s (xterm showed no window)\n", "vim in xterm, line 1");
        return;
    }
    XRaiseWindow(x.Dpy(), w);
    XSetInputFocus(x.Dpy(), w, RevertToParent, CurrentTime);
    XSync(x.Dpy(), False);
    CDamage damage(x.Dpy(), w);
    damage.Settle(2000); // vim reads the whole file first
    x.Key(XK_i);
    damage.Settle(200);
    Print("vim in xterm, line 1", TimeKeys(x, damage, nullptr, LetterAndBackspace(nKeys)), std::size_t(nKeys));
    StopChild(pid);
}

} // namespace

int main(int argc, char** argv)
{
    SProgramOptions options;
    int nKeys = 400;
    int mb = 100;
    bool reference = false;
    std::string shot;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (options.Take(argc, argv, i))
            continue;
        if (arg == "--keys" && i + 1 < argc)
            nKeys = std::max(20, std::atoi(argv[++i]));
        else if (arg == "--shot" && i + 1 < argc)
            shot = argv[++i];
        else if (arg == "--reference")
            reference = true;
        else if (std::atoi(arg.c_str()) > 0)
            mb = std::atoi(arg.c_str());
        else
            Fail("usage: key_bench [--tarnc PATH] [--dir DIR] [--keys N] [--shot FILE.ppm] [--keep] [--reference] [MB]");
    }
    options.CheckProgram();
    const std::string& tarnc = options.tarnc;

    const std::string path = SourceFile(options.dir, mb);
    Warm(path);
    CXServer x;
    if (reference)
        TimeReference(x, path, nKeys);
    CTarnc app(x, tarnc, {path});
    const long long nLines = app.WaitFor("opened", 120000).a;
    app.WaitFor("frame", 120000);
    const Window w = app.FindWindow(10000);
    app.Focus(w);
    app.WaitIdle(500, 120000);
    CDamage damage(x.Dpy(), w);

    std::printf("tarnc %s under Xvfb %s, %d MB file of %lld lines; load average %s\n", tarnc.c_str(),
                x.Name().c_str(), mb, nLines, LoadAverage().c_str());

    // The caret into the middle: Find a line that occurs once, there.
    const std::size_t nMiddleBlock = std::size_t(nLines) / 2 / samplesource::kBlockLines;
    x.Key(XK_f, {XK_Control_L});
    SleepMs(500);
    x.Type("#define LIMIT_" + std::to_string(nMiddleBlock) + " (");
    x.Key(XK_Return);
    SleepMs(500);
    x.Key(XK_Escape);
    app.WaitIdle(500, 60000);
    const long long nTop = app.LastFrame().a;
    if (nTop < nLines / 4 || nTop > nLines * 3 / 4)
        Fail("Find did not bring the middle of the file (top line " + std::to_string(nTop) + ")");
    damage.Settle(100);
    Print("middle of the file", TimeKeys(x, damage, &app, LetterAndBackspace(nKeys)), std::size_t(nKeys));

    x.Key(XK_Home, {XK_Control_L});
    app.WaitIdle(500, 60000);
    damage.Settle(100);
    Print("line 1", TimeKeys(x, damage, &app, LetterAndBackspace(nKeys)), std::size_t(nKeys));

    // "/*" then two Backspaces; the "*" is the key measured.
    std::vector<KeySym> comment;
    for (int i = 0; i < 20; ++i)
        comment.insert(comment.end(), {XK_slash, XK_asterisk, XK_BackSpace, XK_BackSpace});
    Print("\"*\" after \"/\" on line 1", TimeKeys(x, damage, &app, comment, [](std::size_t i) { return i % 4 == 1; }), 20);

    // "/*" left on line 1: every line below is now comment; then to the end of the file.
    x.Key(XK_Home, {XK_Control_L});
    app.WaitIdle(500, 60000);
    x.Type("/*");
    damage.Settle(100);
    if (!shot.empty())
        SavePpm(x.Dpy(), w, shot + ".top.ppm");
    long long t0 = Now();
    x.Key(XK_End, {XK_Control_L});
    const long long atOnce = damage.Wait(60000);
    const double atOnceMs = atOnce < 0 ? -1.0 : Ms(atOnce - t0);
    x.Key(XK_Home, {XK_Control_L});
    app.WaitIdle(500, 120000);
    damage.Settle(100);
    t0 = Now();
    x.Key(XK_End, {XK_Control_L});
    const long long whenIdle = damage.Wait(60000);
    std::printf("  %-28s at once %.2f ms, when idle %.2f ms\n", "Ctrl+End after \"/*\" on line 1",
                atOnceMs, whenIdle < 0 ? -1.0 : Ms(whenIdle - t0));
    if (!shot.empty()) {
        damage.Settle(300);
        SavePpm(x.Dpy(), w, shot);
    }
    std::printf("  load average %s\n", LoadAverage().c_str());
    if (!options.keep)
        std::filesystem::remove(path);
    return 0;
}
