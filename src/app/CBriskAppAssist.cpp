#include "app/CBriskApp.h"

#include "app/CBriskView.h"
#include "app/CCodeAssist.h"
#include "app/COutlinePane.h"
#include "frame/CClassView.h"
#include "compile/CBuildCommands.h"
#include "compile/CExecutableSearch.h"
#include "frame/CChildFrame.h"
#include "frame/CMainFrame.h"

#include <QLabel>
#include <QStatusBar>

#include <cstdlib>

void CBriskApp::SetUpCodeAssist()
{
    // The live check finds tcc as Compile does: on the search path.
    const char* path = std::getenv("PATH");
    CCodeAssist::SOptions options;
    options.compiler = CExecutableSearch::FindOnPath(CBuildCommands::kCompilerName, path ? path : "/usr/bin:/bin");
    auto* summary = m_pMainWnd->statusBar()->findChild<QLabel*>(QStringLiteral("AssistSummary"));
    m_assist = std::make_unique<CCodeAssist>(
        std::move(options), [this](const QString& text) { m_pMainWnd->SetMessageText(text); }, summary);
    // 程序结构 is a tab beside the class and file views.
    auto* outline = new COutlinePane(m_pMainWnd.get());
    m_pMainWnd->addDockWidget(Qt::LeftDockWidgetArea, outline);
    m_pMainWnd->tabifyDockWidget(&m_pMainWnd->ClassView(), outline);
    m_pMainWnd->ClassView().raise();
    m_assist->SetOutlinePane(outline);
}
