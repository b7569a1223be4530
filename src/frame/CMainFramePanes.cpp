#include "frame/CMainFrame.h"

#include "frame/CClassView.h"
#include "frame/CDebugPanes.h"
#include "frame/CFileView.h"
#include "frame/CMDIChildWndEx.h"
#include "frame/COutputWnd.h"
#include "frame/CPropertiesWnd.h"
#include "res/icons/ResIcons.h"
#include "res/ResCommands.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QTabWidget>

// The four docking panes: where they dock, their commands, and the focus moving among them.

std::span<const CMainFrame::SPane> CMainFrame::Panes()
{
    // In the order of the Toolbars and Docking Windows menu, which is also the order in
    // which the next-pane key visits them after the document.
    static constexpr SPane kPanes[] = {
        {ID_VIEW_FILEVIEW, IDS_FILE_VIEW, &CMainFrame::m_fileView},
        {ID_VIEW_CLASSVIEW, IDS_CLASS_VIEW, &CMainFrame::m_classView},
        {ID_VIEW_OUTPUTWND, IDS_OUTPUT_WND, &CMainFrame::m_outputPane},
        {ID_VIEW_PROPERTIESWND, IDS_PROPERTIES_WND, &CMainFrame::m_propertiesPane},
        {ID_VIEW_TESTSWND, IDS_TESTS_WND, &CMainFrame::m_testsPane},
        {ID_VIEW_VARIABLES, IDS_VARIABLES_WND, &CMainFrame::m_variablesPane},
        {ID_VIEW_WATCH, IDS_WATCH_WND, &CMainFrame::m_watchPane},
        {ID_VIEW_CALL_STACK, IDS_CALL_STACK_WND, &CMainFrame::m_callStackPane},
    };
    return kPanes;
}

COutputWnd& CMainFrame::OutputPane() const { return static_cast<COutputWnd&>(*m_outputPane); }
CFileView& CMainFrame::FileView() const { return static_cast<CFileView&>(*m_fileView); }
CClassView& CMainFrame::ClassView() const { return static_cast<CClassView&>(*m_classView); }
CPropertiesWnd& CMainFrame::PropertiesPane() const { return static_cast<CPropertiesWnd&>(*m_propertiesPane); }
CVariablesPane& CMainFrame::VariablesPane() const { return static_cast<CVariablesPane&>(*m_variablesPane); }
CWatchPane& CMainFrame::WatchPane() const { return static_cast<CWatchPane&>(*m_watchPane); }
CCallStackPane& CMainFrame::CallStackPane() const { return static_cast<CCallStackPane&>(*m_callStackPane); }

void CMainFrame::ShowDebugPanes()
{
    const bool first = m_variablesPane->isHidden() && m_callStackPane->isHidden();
    if (first && dockWidgetArea(m_callStackPane) == Qt::BottomDockWidgetArea && !m_callStackPane->isFloating() &&
        dockWidgetArea(m_outputPane) == Qt::BottomDockWidgetArea && !m_outputPane->isFloating() &&
        tabifiedDockWidgets(m_outputPane).isEmpty()) {
        // A split beside a tabbed pane only adds a tab: laid out again from the output pane.
        for (QDockWidget* dock : {m_variablesPane, m_watchPane, m_callStackPane})
            removeDockWidget(dock);
        splitDockWidget(m_outputPane, m_callStackPane, Qt::Horizontal);
        splitDockWidget(m_outputPane, m_variablesPane, Qt::Horizontal);
        tabifyDockWidget(m_variablesPane, m_watchPane);
    }
    for (QDockWidget* dock : {m_variablesPane, m_watchPane, m_callStackPane})
        dock->show();
    m_variablesPane->raise();
    // The first time, room for a picture of an array: the output pane gives up half its width.
    if (first && m_outputPane->isVisible() && dockWidgetArea(m_variablesPane) == dockWidgetArea(m_outputPane)) {
        const int width = m_outputPane->width() + m_variablesPane->width() + m_callStackPane->width();
        resizeDocks({m_outputPane, m_variablesPane, m_callStackPane}, {width * 2 / 5, width * 2 / 5, width / 5},
                    Qt::Horizontal);
        resizeDocks({m_outputPane}, {std::max(m_outputPane->height(), 240)}, Qt::Vertical);
    }
}

void CMainFrame::CreateDockingPanes()
{
    m_classView = new CClassView(m_app, this);
    m_fileView = new CFileView(m_app, this);
    m_outputPane = new COutputWnd(this);
    m_propertiesPane = new CPropertiesWnd(m_app, this);
    m_outputPane->setWindowIcon(PaneIcon(IDI_OUTPUT_WND_HC));

    // The side panes run the full height; the output pane sits between them.
    setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    addDockWidget(Qt::LeftDockWidgetArea, m_fileView);
    tabifyDockWidget(m_fileView, m_classView);
    m_classView->raise();
    addDockWidget(Qt::BottomDockWidgetArea, m_outputPane);
    addDockWidget(Qt::RightDockWidgetArea, m_propertiesPane);
    resizeDocks({m_fileView, m_propertiesPane}, {200, 200}, Qt::Horizontal);
    // Room for eight rows of compiler messages and their explanations.
    resizeDocks({m_outputPane}, {OutputPane().HeightForRows(kOutputPaneRows)}, Qt::Vertical);
    CreateTestsPane();
    // The debugger's panes beside the output pane, hidden until a session starts: 变量 and
    // 监视 as tabs, 调用栈 at their side.
    m_variablesPane = new CVariablesPane(this);
    m_watchPane = new CWatchPane(this);
    m_callStackPane = new CCallStackPane(this);
    // Tabbed together while hidden, so that they ask nothing of the window's least width;
    // 调用栈 moves beside the other two when they first show.
    splitDockWidget(m_outputPane, m_variablesPane, Qt::Horizontal);
    tabifyDockWidget(m_variablesPane, m_watchPane);
    tabifyDockWidget(m_variablesPane, m_callStackPane);
    for (QDockWidget* dock : {m_variablesPane, m_watchPane, m_callStackPane})
        dock->hide();
}

QDockWidget* CMainFrame::PaneById(UINT id) const
{
    for (const SPane& pane : Panes())
        if (pane.command == id)
            return this->*pane.dock;
    return nullptr;
}

void CMainFrame::CyclePane(bool bForward)
{
    std::vector<QWidget*> panes;
    if (CMDIChildWndEx* child = ActiveChild())
        panes.push_back(child);
    for (const SPane& pane : Panes())
        if (QDockWidget* dock = this->*pane.dock; dock->isVisible() && !dock->visibleRegion().isEmpty())
            panes.push_back(dock);
    if (panes.empty())
        return;
    QWidget* focus = QApplication::focusWidget();
    int current = -1;
    for (int i = 0; i < int(panes.size()); ++i)
        if (focus && (focus == panes[i] || panes[i]->isAncestorOf(focus)))
            current = i;
    const int n = int(panes.size());
    const int next = current < 0 ? 0 : (current + (bForward ? 1 : n - 1)) % n;
    QWidget* target = panes[next];
    if (auto* child = dynamic_cast<CMDIChildWndEx*>(target)) {
        ActivateChild(child);
        return;
    }
    QWidget* body = static_cast<QDockWidget*>(target)->widget();
    if (auto* tabs = qobject_cast<QTabWidget*>(body); tabs && tabs->currentWidget())
        body = tabs->currentWidget();
    body->setFocus(Qt::OtherFocusReason);
}
