#include "app/CBriskApp.h"

#include "app/CBriskView.h"
#include "app/CCodeAssist.h"
#include "app/COutlinePane.h"
#include "frame/CClassView.h"
#include "compile/CBuildCommands.h"
#include "compile/CExecutableSearch.h"
#include "frame/CChildFrame.h"
#include "frame/CMainFrame.h"
#include "platform/CCmdUI.h"
#include "res/AppCommandIds.h"

#include <QLabel>
#include <QStatusBar>

#include <cstdlib>

void CBriskApp::SetUpCodeAssist()
{
    // The live check finds tcc as Compile does: on the search path.
    const char* path = std::getenv("PATH");
    CCodeAssist::SOptions options;
    options.compiler = CExecutableSearch::FindOnPath(CBuildCommands::kCompilerName, path ? path : "/usr/bin:/bin");
    // The summary sits first among the permanent panes, right after the message.
    auto* summary = new QLabel(m_pMainWnd.get());
    summary->setObjectName(QStringLiteral("assistSummary"));
    summary->hide();
    m_pMainWnd->statusBar()->insertPermanentWidget(1, summary);
    m_assist = std::make_unique<CCodeAssist>(
        std::move(options), [this](const QString& text) { m_pMainWnd->SetMessageText(text); }, summary);
    // 程序结构 is a tab beside the class and file views.
    auto* outline = new COutlinePane(m_pMainWnd.get());
    m_pMainWnd->addDockWidget(Qt::LeftDockWidgetArea, outline);
    m_pMainWnd->tabifyDockWidget(&m_pMainWnd->ClassView(), outline);
    m_pMainWnd->ClassView().raise();
    m_assist->SetOutlinePane(outline);
    const auto activeView = [this]() -> CBriskView* {
        auto* child = m_pMainWnd ? dynamic_cast<CChildFrame*>(m_pMainWnd->ActiveChild()) : nullptr;
        return child ? dynamic_cast<CBriskView*>(child->View()) : nullptr;
    };
    OnCommandId(ID_FORMAT_CODE, [this, activeView] {
        if (CBriskView* view = activeView())
            m_assist->FormatCode(*view);
    });
    OnCommandId(ID_GO_TO_DEFINITION, [this, activeView] {
        if (CBriskView* view = activeView())
            m_assist->GoToDefinition(*view);
    });
    for (const UINT id : {ID_FORMAT_CODE, ID_GO_TO_DEFINITION})
        OnUpdateId(id, [activeView](CCmdUI& ui) { ui.Enable(activeView() != nullptr); });
}
