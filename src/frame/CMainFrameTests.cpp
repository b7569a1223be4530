#include "frame/CMainFrame.h"

#include "frame/COutputWnd.h"
#include "frame/CTestsPane.h"

// The 测试 pane docks at the bottom beside the output pane: a run's compiler messages and its
// verdicts are seen together, and the bottom's width holds input and expected output side by side.

CTestsPane& CMainFrame::TestsPane() const { return static_cast<CTestsPane&>(*m_testsPane); }

void CMainFrame::CreateTestsPane()
{
    m_testsPane = new CTestsPane(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_testsPane);
    splitDockWidget(m_outputPane, m_testsPane, Qt::Horizontal);
    resizeDocks({m_outputPane, m_testsPane}, {2, 3}, Qt::Horizontal);
}
