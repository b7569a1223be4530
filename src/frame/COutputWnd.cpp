/*
 * Builds a dock pane of three line lists on tabs and turns the build reports that arrive through
 * CBuildOutput into rows, tab changes and status bar text. Adding a line leaves the visible tab as
 * it is; the caller switches with ShowCompileList or ShowRunList. The lists are children of the
 * tab widget and that is a child of the pane, so Qt deletes them together with the pane.
 */
#include "frame/COutputWnd.h"

#include "frame/COutputList.h"
#include "res/ProductInfo.h"
#include "res/ResStrings.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

namespace {
// The length goes along with the pointer, since a string_view need not end in a null character.
QString Res(UINT id)
{
    const std::string_view text = ResString(id);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}
} // namespace

COutputWnd::COutputWnd(QWidget* parent)
    : QDockWidget(Res(IDS_OUTPUT_WND), parent), m_tabs(new QTabWidget(this)),
      m_compileList(new COutputList(m_tabs)), m_runList(new COutputList(m_tabs)),
      m_aboutList(new COutputList(m_tabs))
{
    setObjectName(QStringLiteral("OutputPane"));
    m_tabs->setObjectName(QStringLiteral("OutputTabs"));
    m_tabs->setTabPosition(QTabWidget::South);
    m_tabs->setDocumentMode(true);
    m_compileList->setObjectName(QStringLiteral("CompileList"));
    m_runList->setObjectName(QStringLiteral("RunList"));
    m_aboutList->setObjectName(QStringLiteral("AboutList"));
    ApplyListFont();

    m_tabs->addTab(m_compileList, Res(IDS_BUILD_TAB));
    m_tabs->addTab(m_runList, Res(IDS_DEBUG_TAB));
    m_tabs->addTab(m_aboutList, Res(IDS_FIND_TAB));
    setWidget(m_tabs);

    m_compileList->AddItem(QStringLiteral("编译消息："));
    m_runList->AddItem(QStringLiteral("调试运行记录："));
    m_aboutList->AddItem(QString::fromUtf8(ProductInfo::kPaneVersionLine));
    m_aboutList->AddItem(QString::fromUtf8(ProductInfo::kCreditLine));
    m_aboutList->AddItem(QString::fromUtf8(ProductInfo::kWebSiteLine));
}

COutputWnd::~COutputWnd() = default;

void COutputWnd::ClearCompileList() { m_compileList->Clear(); }

void COutputWnd::AddCompileLine(std::string_view text)
{
    // No scrolling here: after a Compile the list shows the first compiler messages.
    m_compileList->AddItem(text);
}

void COutputWnd::AddRunLine(std::string_view text)
{
    // The Run list only grows; keep its newest verdict in view.
    m_runList->AddItem(text);
    m_runList->scrollToBottom();
}

void COutputWnd::ShowCompileList()
{
    // Brings back a closed pane, and raise then puts it in front of other panes tabbed with it.
    show();
    raise();
    m_tabs->setCurrentWidget(m_compileList);
}

void COutputWnd::ShowRunList()
{
    show();
    raise();
    m_tabs->setCurrentWidget(m_runList);
}

void COutputWnd::ShowBuildNotice(std::string_view text)
{
    // Climbs the parents because the main window need not be the direct one; with no main window
    // above the pane the notice is dropped.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMainWindow*>(w)) {
            // Long enough to be read; the next notice or menu tip replaces it.
            frame->statusBar()->showMessage(QString::fromUtf8(text.data(), qsizetype(text.size())), 15000);
            return;
        }
}

void COutputWnd::ApplyListFont()
{
    for (COutputList* list : {m_compileList, m_runList, m_aboutList})
        list->setFont(QApplication::font());
}

int COutputWnd::HeightForRows(int nRows) const
{
    // The row height of the Compile list stands for all three lists, which ApplyListFont gives the
    // same font.
    const int row = m_compileList->Model().RowSize().height();
    // With 5 rows of 18 pixels, a frame of 1 and a scroll bar of 16 this is 5 * 18 + 2 + 16 = 108.
    const int list = nRows * row + 2 * m_compileList->frameWidth() +
                     m_compileList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_compileList);
    const int tabs = m_tabs->tabBar()->sizeHint().height() + 2 * m_tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int title = fontMetrics().height() + 2 * style()->pixelMetric(QStyle::PM_DockWidgetTitleMargin, nullptr, this) + 4;
    return title + tabs + list + 4;
}
