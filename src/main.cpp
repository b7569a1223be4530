#include "app/CBriskApp.h"
#include "platform/qt/CQtProcessRunner.h"
#include "platform/qt/CQtProfile.h"
#include "platform/qt/CQtPromptService.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qtApp(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("tarnc"));

    CQtProfile profile;
    CQtPromptService prompts;
    CQtProcessRunner runner;
    CBriskApp app(profile, prompts, runner);

    SStartupOptions options;
    options.onMainFrameCreated = [&prompts](QWidget& frame) { prompts.SetParent(&frame); };
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (!app.InitInstance(arguments, options)) {
        app.ExitInstance();
        profile.Flush();
        return 1;
    }
    const int code = QApplication::exec();
    const int exitCode = app.ExitInstance();
    profile.Flush();
    return code ? code : exitCode;
}
