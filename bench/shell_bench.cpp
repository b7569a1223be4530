// Start-up and large-file figures of the shell, measured as a user meets them: the time
// from the end of the splash to the main window shown (show() returned) and on to its
// first painted frame (the text view painted and the window flushed), and the time to open
// a large file in a new tab until its first screen is painted.
#include "app/CBriskApp.h"
#include "document/CBriskDoc.h"
#include "frame/CMainFrame.h"
#include "host/CTextViewWidget.h"
#include "platform/CProfile.h"
#include "platform/qt/CQtProcessRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

class SilentPrompts : public CPromptService {
public:
    int MessageBox(std::string_view text, std::string_view, unsigned) override
    {
        std::fprintf(stderr, "message: %.*s\n", int(text.size()), text.data());
        return IDOK;
    }
    std::optional<std::string> ChooseOpenFile(std::string_view, std::string_view, std::string_view) override
    {
        return std::nullopt;
    }
    std::optional<std::string> ChooseSaveFile(std::string_view, std::string_view, std::string_view) override
    {
        return std::nullopt;
    }
};

// Notes when a text view's area has been painted. The window is flushed in the same pass of
// the event loop, so the frame is on screen when that pass returns.
class CViewPaintWatch : public QObject {
public:
    bool bPainted = false;
    bool eventFilter(QObject* pObject, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && pObject->parent() && qobject_cast<CTextViewWidget*>(pObject->parent()))
            bPainted = true;
        return false;
    }
};

// Runs the event loop until a text view has been painted; milliseconds it took.
qint64 UntilViewPainted(CViewPaintWatch& watch)
{
    QElapsedTimer clock;
    clock.start();
    watch.bPainted = false;
    while (!watch.bPainted && clock.elapsed() < 10000)
        QApplication::processEvents();
    return clock.elapsed();
}

// A C source of about `bytes` bytes: the same small function over and over.
void WriteSource(const QString& path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        std::exit(1);
    const QByteArray chunk =
        "/* 第 n 个函数：把两个数相加 */\r\nstatic int add(int a, int b)\r\n{\r\n    return a + b; // sum\r\n}\r\n\r\n";
    QByteArray block;
    while (block.size() < (1 << 20))
        block += chunk;
    for (qint64 written = 0; written < bytes; written += block.size())
        file.write(block);
}

} // namespace

int main(int argc, char* argv[])
{
    if (!std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApp(argc, argv);
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.c"));
    WriteSource(big, 100LL << 20);

    {
        // The text buffer's share of an open: reading the file into lines, no window.
        QElapsedTimer clock;
        clock.start();
        CBriskDoc doc;
        const bool ok = doc.OnOpenDocument(big.toStdString());
        std::printf("load 100 MB into a document, no window (%s): %lld ms\n", ok ? "ok" : "failed",
                    static_cast<long long>(clock.elapsed()));
    }

    CViewPaintWatch watch;
    qtApp.installEventFilter(&watch);
    constexpr int kRuns = 5;
    qint64 best = -1, bestPainted = -1;
    for (int run = 0; run < kRuns; ++run) {
        CMemoryProfile profile;
        SilentPrompts prompts;
        CQtProcessRunner runner;
        CBriskApp app(profile, prompts, runner);
        SStartupOptions options;
        options.splashDelayMs = 0;
        watch.bPainted = false;
        if (!app.InitInstance(QStringList(), options))
            return 1;
        // From show() returning (InitInstance has little left to do after it).
        const qint64 painted = app.StartupMs() + UntilViewPainted(watch);
        best = best < 0 ? app.StartupMs() : std::min(best, app.StartupMs());
        bestPainted = bestPainted < 0 ? painted : std::min(bestPainted, painted);
        std::printf("start-up to main window shown: %lld ms, to its first painted frame: %lld ms\n",
                    static_cast<long long>(app.StartupMs()), static_cast<long long>(painted));

        if (run == 0 || run == kRuns - 1) {
            QElapsedTimer clock;
            clock.start();
            CBriskDoc* doc = app.OpenDocument(big.toStdString());
            UntilViewPainted(watch); // the new tab's first paint
            std::printf("open 100 MB file in a tab (%d lines): %lld ms\n",
                        doc ? doc->m_textBuffer.LineCount() : -1, static_cast<long long>(clock.elapsed()));
        }
    }
    std::printf("best start-up: %lld ms to shown, %lld ms to painted\n", static_cast<long long>(best),
                static_cast<long long>(bestPainted));
    return 0;
}
