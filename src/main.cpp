#include "app/CBriskApp.h"
#include "app/CQtApplication.h"
#include "platform/qt/CQtProcessRunner.h"
#include "platform/qt/CQtProfile.h"
#include "platform/qt/CQtPromptService.h"
#include "judge/CJudgeRunner.h"
#include "judge/JudgeCommand.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <iostream>

int main(int argc, char* argv[])
{
    // The test command runs without a window, so that it works where there is no display.
    if (std::vector<std::string> arguments(argv + 1, argv + argc); judgecommand::IsTestCommand(arguments))
        return judgecommand::Run(arguments, std::cout, std::cerr, SBuildEnvironment::Current(),
                                 JudgeHelperPath());

    CQtApplication qtApp(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("tarnc"));

    // Our own texts are Chinese; the toolkit's standard dialogs (file chooser, print dialog)
    // should speak the same language. Without the translation they stay English.
    QTranslator qtTexts;
    if (qtTexts.load(QStringLiteral("qtbase_zh_CN"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);

    CQtProfile profile;
    CQtPromptService prompts;
    CQtProcessRunner runner;
    CBriskApp app(profile, prompts, runner);

    SStartupOptions options;
    options.onMainFrameCreated = [&prompts](QWidget& frame) { prompts.SetParent(&frame); };
    // The arguments' own bytes: a file name need not be UTF-8.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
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
