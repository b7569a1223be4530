/*
 * Builds the print preview window: a tool bar above a scrolled page area, both working on one
 * printer and one page source. Actions change the area's zoom, fit or page, or the printer's page
 * layout. A layout change goes through Relayout, which drops the drawn pages and has them counted
 * again. The area reports its changes back to Refresh, which copies the state of area and printer
 * into the controls. Layout waits for the first show, and printing ends the preview's job before
 * the print callback runs.
 */
#include "platform/qt/CQtPrintPreviewDialog.h"

#include "platform/qt/CQtPreviewArea.h"
#include "platform/qt/CQtPreviewPages.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The toolkit's own preview texts, in the toolkit's translation.
QString Text(const char* text) { return QCoreApplication::translate("QPrintPreviewDialog", text); }

// Rounds to whole percent, so a fitted zoom of 0.847 reads "85%"; pressing Enter on that text then
// sets 0.85.
QString Percent(double zoom) { return QString::number(std::lround(zoom * 100)) + QLatin1Char('%'); }

} // namespace

// The area keeps a reference to the page source, so the source is made first, in the initializer
// list. The view and the printer are held by reference too and must outlive the dialog.
CQtPrintPreviewDialog::CQtPrintPreviewDialog(CPrintableView& view, QPrinter& printer, FExec exec, FPrint print,
                                             QWidget* pParent)
    : QDialog(pParent), m_printer(printer), m_exec(std::move(exec)), m_print(std::move(print)),
      m_pPages(std::make_unique<CQtPreviewPages>(view, printer))
{
    setWindowTitle(Text("Print Preview"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->setSpacing(0);
    auto* pBar = new QToolBar(this);
    pBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pArea = new CQtPreviewArea(*m_pPages, this);
    pLayout->addWidget(pBar);
    pLayout->addWidget(m_pArea, 1);

    // Indexed by EAction, so the order must follow the enum. The strings are also the lookup keys
    // for the toolkit's translations: reworded, they would show untranslated.
    static const char* const kTexts[ACT_COUNT] = {"Fit width", "Fit page", "Zoom in", "Zoom out", "Portrait",
                                                  "Landscape", "First page", "Previous page", "Next page",
                                                  "Last page", "Page setup", "Print"};
    for (int i = 0; i < ACT_COUNT; ++i)
        m_actions[i] = new QAction(Text(kTexts[i]), this);

    auto* pFit = new QActionGroup(this);
    // Allows neither fit to be ticked, which is what Refresh shows at a free zoom (FIT_NONE). The
    // orientation group keeps the default policy, as one of its two always applies.
    pFit->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    auto* pOrientation = new QActionGroup(this);
    for (EAction a : {ACT_FIT_WIDTH, ACT_FIT_PAGE, ACT_PORTRAIT, ACT_LANDSCAPE}) {
        m_actions[a]->setCheckable(true);
        (a == ACT_FIT_WIDTH || a == ACT_FIT_PAGE ? pFit : pOrientation)->addAction(m_actions[a]);
    }
    m_actions[ACT_ZOOM_IN]->setShortcut(QKeySequence::ZoomIn);
    m_actions[ACT_ZOOM_OUT]->setShortcut(QKeySequence::ZoomOut);
    m_actions[ACT_PREVIOUS]->setShortcut(Qt::Key_PageUp);
    m_actions[ACT_NEXT]->setShortcut(Qt::Key_PageDown);
    m_actions[ACT_FIRST]->setShortcut(Qt::CTRL | Qt::Key_Home);
    m_actions[ACT_LAST]->setShortcut(Qt::CTRL | Qt::Key_End);

    m_pZoomBox = new QComboBox(this);
    m_pZoomBox->setEditable(true);
    // A typed zoom such as 130 is applied without joining the list.
    m_pZoomBox->setInsertPolicy(QComboBox::NoInsert);
    for (int n : {12, 25, 50, 75, 100, 125, 150, 200, 400, 800})
        m_pZoomBox->addItem(QString::number(n) + QLatin1Char('%'));
    m_pZoomBox->setMinimumContentsLength(5);

    m_pPageField = new QLineEdit(this);
    m_pPageField->setAlignment(Qt::AlignRight);
    // Seven digits hold the highest count the page source gives, 1 << 22 = 4194304.
    m_pPageField->setMaximumWidth(m_pPageField->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    m_pPageValidator = new QIntValidator(1, 1, m_pPageField);
    m_pPageField->setValidator(m_pPageValidator);
    m_pPageTotal = new QLabel(this);

    pBar->addAction(m_actions[ACT_FIT_WIDTH]);
    pBar->addAction(m_actions[ACT_FIT_PAGE]);
    pBar->addSeparator();
    pBar->addWidget(m_pZoomBox);
    pBar->addAction(m_actions[ACT_ZOOM_IN]);
    pBar->addAction(m_actions[ACT_ZOOM_OUT]);
    pBar->addSeparator();
    pBar->addAction(m_actions[ACT_PORTRAIT]);
    pBar->addAction(m_actions[ACT_LANDSCAPE]);
    pBar->addSeparator();
    pBar->addAction(m_actions[ACT_FIRST]);
    pBar->addAction(m_actions[ACT_PREVIOUS]);
    pBar->addWidget(m_pPageField);
    pBar->addWidget(m_pPageTotal);
    pBar->addAction(m_actions[ACT_NEXT]);
    pBar->addAction(m_actions[ACT_LAST]);
    pBar->addSeparator();
    pBar->addAction(m_actions[ACT_PAGE_SETUP]);
    pBar->addAction(m_actions[ACT_PRINT]);

    // The lambdas capture the area object itself through this reference, not the local name, so
    // they stay valid after the constructor returns.
    CQtPreviewArea& area = *m_pArea;
    connect(m_actions[ACT_FIT_WIDTH], &QAction::triggered, this, [&area] { area.SetFit(CQtPreviewArea::FIT_WIDTH); });
    connect(m_actions[ACT_FIT_PAGE], &QAction::triggered, this, [&area] { area.SetFit(CQtPreviewArea::FIT_PAGE); });
    connect(m_actions[ACT_ZOOM_IN], &QAction::triggered, this, [&area] { area.ZoomIn(); });
    connect(m_actions[ACT_ZOOM_OUT], &QAction::triggered, this, [&area] { area.ZoomOut(); });
    connect(m_actions[ACT_FIRST], &QAction::triggered, this, [&area] { area.SetCurrentPage(1); });
    // Refresh disables this action on page 1 and the next one on the last page, shortcuts
    // included, so the step stays in range.
    connect(m_actions[ACT_PREVIOUS], &QAction::triggered, this, [&area] { area.SetCurrentPage(area.CurrentPage() - 1); });
    connect(m_actions[ACT_NEXT], &QAction::triggered, this, [&area] { area.SetCurrentPage(area.CurrentPage() + 1); });
    connect(m_actions[ACT_LAST], &QAction::triggered, this, [&area] { area.SetCurrentPage(area.PageCount()); });
    const auto orient = [this](QPageLayout::Orientation orientation) {
        // Choosing the orientation already in use must not cost a new pagination.
        if (m_printer.pageLayout().orientation() != orientation) {
            m_printer.setPageOrientation(orientation);
            Relayout();
        }
    };
    connect(m_actions[ACT_PORTRAIT], &QAction::triggered, this, [orient] { orient(QPageLayout::Portrait); });
    connect(m_actions[ACT_LANDSCAPE], &QAction::triggered, this, [orient] { orient(QPageLayout::Landscape); });
    connect(m_actions[ACT_PAGE_SETUP], &QAction::triggered, this, [this] {
        QPageSetupDialog dialog(&m_printer, this);
        if (m_exec && m_exec(dialog))
            Relayout();
    });
    connect(m_actions[ACT_PRINT], &QAction::triggered, this, [this] {
        // The print job needs the view to itself.
        m_pPages->Reset();
        // After a successful print the pages stay dropped and the dialog closes. Otherwise the
        // preview needs a new job, which Relayout brings about.
        if (m_print && m_print())
            accept();
        else
            Relayout();
    });
    connect(m_pPageField, &QLineEdit::returnPressed, this,
            [this] { m_pArea->SetCurrentPage(m_pPageField->text().toInt()); });
    connect(m_pZoomBox->lineEdit(), &QLineEdit::returnPressed, this, [this] { ZoomEntered(); });
    connect(m_pZoomBox, &QComboBox::activated, this, [this] { ZoomEntered(); });
    m_pArea->SetChanged([this] { Refresh(); });

    m_actions[ACT_FIT_WIDTH]->setChecked(true);
    // Most of the screen's height, and wide enough for every control.
    const QScreen* pScreen = pParent ? pParent->screen() : QGuiApplication::primaryScreen();
    const QRect rcAvailable = pScreen ? pScreen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int nHeight = rcAvailable.height() * 9 / 10;
    // On an available 1920 x 1080 the height is 972 and the width 810, or the bar's width plus 8
    // if that is more, but at most 1728.
    resize(std::min(rcAvailable.width() * 9 / 10, std::max(nHeight * 5 / 6, pBar->sizeHint().width() + 8)), nHeight);
    Refresh();
}

// Destroying the page source ends a print job still open on the view.
CQtPrintPreviewDialog::~CQtPrintPreviewDialog() = default;

void CQtPrintPreviewDialog::showEvent(QShowEvent* pEvent)
{
    QDialog::showEvent(pEvent);
    // Laid out once the window has its size, so the first page is drawn once, fitted.
    if (!m_bLaidOut) {
        // Show events come again, for instance after hiding; the flag keeps the pages and the
        // reader's place then.
        m_bLaidOut = true;
        m_pArea->Relayout();
        m_pArea->setFocus();
    }
}

void CQtPrintPreviewDialog::Relayout()
{
    // Reset must come first, or the area would be given the old count and pages again. The closing
    // Refresh is needed because a new orientation can leave page, count and zoom as they were.
    m_pPages->Reset();
    m_pArea->Relayout();
    Refresh();
}

void CQtPrintPreviewDialog::ZoomEntered()
{
    QString text = m_pZoomBox->currentText().trimmed();
    text.remove(QLatin1Char('%'));
    bool bOk = false;
    const double percent = text.toDouble(&bOk);
    // "75%" becomes 75 and sets zoom 0.75. Text that is no number, zero or a negative value
    // changes nothing, and Refresh puts the current zoom back in the box.
    if (bOk && percent > 0)
        m_pArea->SetZoom(percent / 100);
    Refresh();
}

// Runs inside the area's change callback, so it must only read from the area: setting something
// there could call it again.
void CQtPrintPreviewDialog::Refresh()
{
    const int nPages = m_pArea->PageCount();
    const int nPage = m_pArea->CurrentPage();
    // With the cursor in the field, text that already means the current page is left alone, so
    // typing is not disturbed.
    if (!m_pPageField->hasFocus() || m_pPageField->text().toInt() != nPage)
        m_pPageField->setText(QString::number(nPage));
    // Without pages the range is 0 to 0, matching the 0 shown; five pages give 1 to 5. Enter is
    // not reported for a number outside it.
    m_pPageValidator->setRange(std::min(1, nPages), nPages);
    m_pPageTotal->setText(QStringLiteral(" / %1 ").arg(nPages));
    m_pZoomBox->setEditText(Percent(m_pArea->Zoom()));
    // setChecked emits toggled, while the handlers listen to triggered, so updating the ticks
    // starts no action.
    m_actions[ACT_FIT_WIDTH]->setChecked(m_pArea->Fit() == CQtPreviewArea::FIT_WIDTH);
    m_actions[ACT_FIT_PAGE]->setChecked(m_pArea->Fit() == CQtPreviewArea::FIT_PAGE);
    const bool bLandscape = m_printer.pageLayout().orientation() == QPageLayout::Landscape;
    m_actions[ACT_PORTRAIT]->setChecked(!bLandscape);
    m_actions[ACT_LANDSCAPE]->setChecked(bLandscape);
    m_actions[ACT_FIRST]->setEnabled(nPage > 1);
    m_actions[ACT_PREVIOUS]->setEnabled(nPage > 1);
    m_actions[ACT_NEXT]->setEnabled(nPage < nPages);
    m_actions[ACT_LAST]->setEnabled(nPage < nPages);
    m_actions[ACT_PRINT]->setEnabled(nPages > 0);
}
