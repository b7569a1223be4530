/*
 * Shows the preview's pages in one scrollable column, with zooming and fitting. Layout works in
 * content coordinates, where the column starts at 0; painting subtracts the scroll bar values.
 * Relayout recomputes everything that depends on the zoom, while scrolling only repaints and works
 * out the current page again. The current page thus has two sources, an explicit SetCurrentPage
 * and the scroll position, and m_bScrollingToPage keeps the second from overriding the first.
 */
#include "platform/qt/CQtPreviewArea.h"

#include "platform/qt/CQtPreviewPages.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

constexpr int kGap = 12;  // around and between pages
constexpr double kMinZoom = 0.05;
constexpr double kMaxZoom = 8.0;
constexpr double kZoomStep = 1.25;

} // namespace

CQtPreviewArea::CQtPreviewArea(CQtPreviewPages& pages, QWidget* pParent) : QAbstractScrollArea(pParent), m_pages(pages)
{
    // Always there, so that fitting the width does not make the bar come and go.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

// Screen pixels per paper unit at zoom 1. At 96 dpi and a resolution of 1200 this is 0.08, so a
// paper width of 9600 becomes 768 pixels.
double CQtPreviewArea::PhysicalScale() const { return double(logicalDpiX()) / m_pages.Resolution(); }

QSize CQtPreviewArea::PageSizeOnScreen() const
{
    const QRectF paper = m_pages.PaperRect();
    const double scale = PhysicalScale() * m_zoom;
    return QSize(std::max(1, int(std::lround(paper.width() * scale))), std::max(1, int(std::lround(paper.height() * scale))));
}

QRect CQtPreviewArea::PageRect(int nPage) const
{
    const QSize size = PageSizeOnScreen();
    const int nContentWidth = size.width() + 2 * kGap;
    // Centred while page and margins fit the viewport; otherwise the left margin stays fixed and
    // the horizontal bar reaches the rest.
    const int x = nContentWidth < viewport()->width() ? (viewport()->width() - size.width()) / 2 : kGap;
    // Pages count from 1. With pages 500 high, page 3 starts at 12 + 2 * 512 = 1036. The sum is 64
    // bits wide and capped at half of INT_MAX, which leaves room to add a page height in int.
    const qint64 y = kGap + qint64(nPage - 1) * (size.height() + kGap);
    return QRect(QPoint(x, int(std::min<qint64>(y, INT_MAX / 2))), size);
}

void CQtPreviewArea::Relayout()
{
    // The order matters: the fit sets the zoom, the zoom sets the page size, the page count is
    // asked for after that, and the scroll range must be in place before SetCurrentPage moves the
    // bar, since a scroll bar limits its value to its range.
    ApplyFit();
    m_pages.SetPageSize(PageSizeOnScreen() * devicePixelRatioF());
    m_nPages = m_pages.PageCount();
    // With no pages the lower bound drops to 0 too, because std::clamp needs it to be no greater
    // than the upper one.
    m_nCurrent = std::clamp(m_nCurrent, std::min(1, m_nPages), m_nPages);
    UpdateScrollBars();
    SetCurrentPage(m_nCurrent);
    viewport()->update();
}

void CQtPreviewArea::ApplyFit()
{
    if (m_fit == FIT_NONE)
        return;
    const QRectF paper = m_pages.PaperRect();
    const double scale = PhysicalScale();
    const double width = (viewport()->width() - 2 * kGap) / (paper.width() * scale);
    const double height = (viewport()->height() - 2 * kGap) / (paper.height() * scale);
    // A viewport smaller than the two margins gives a negative quotient, which the clamp raises to
    // kMinZoom.
    m_zoom = std::clamp(m_fit == FIT_WIDTH ? width : std::min(width, height), kMinZoom, kMaxZoom);
}

void CQtPreviewArea::UpdateScrollBars()
{
    const QSize size = PageSizeOnScreen();
    const qint64 nHeight = kGap + qint64(m_nPages) * (size.height() + kGap);
    const int nWidth = size.width() + 2 * kGap;
    verticalScrollBar()->setRange(0, int(std::clamp<qint64>(nHeight - viewport()->height(), 0, INT_MAX / 2)));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(std::max(1, size.height() / 20));
    horizontalScrollBar()->setRange(0, std::max(0, nWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(std::max(1, size.width() / 20));
}

void CQtPreviewArea::SetCurrentPage(int nPage)
{
    if (m_nPages == 0)
        return;
    m_nCurrent = std::clamp(nPage, 1, m_nPages);
    // Near the end of the column the bar may stop short of the page's top, and another page could
    // then show more. The flag keeps scrollContentsBy from replacing the requested page with that
    // one.
    m_bScrollingToPage = true;
    verticalScrollBar()->setValue(PageRect(m_nCurrent).top() - kGap);
    m_bScrollingToPage = false;
    Changed();
}

void CQtPreviewArea::SetZoom(double zoom)
{
    m_fit = FIT_NONE;
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    Relayout();
}

void CQtPreviewArea::SetFit(EFit fit)
{
    m_fit = fit;
    Relayout();
}

void CQtPreviewArea::ZoomIn() { SetZoom(m_zoom * kZoomStep); }

void CQtPreviewArea::ZoomOut() { SetZoom(m_zoom / kZoomStep); }

void CQtPreviewArea::FindCurrentPage()
{
    if (m_nPages == 0)
        return;
    const int nTop = verticalScrollBar()->value();
    const int nBottom = nTop + viewport()->height();
    const int nPitch = PageSizeOnScreen().height() + kGap;
    // With pages 500 high the pitch is 512, so a scroll value of 1100 gives 1088 / 512 + 1 = page
    // 3.
    const int nFirst = std::clamp((nTop - kGap) / nPitch + 1, 1, m_nPages);
    int nBest = nFirst;
    int nBestShown = -1;
    for (int n = nFirst; n <= m_nPages; ++n) {
        const QRect rc = PageRect(n);
        if (rc.top() >= nBottom)
            break;
        // QRect's bottom is the last row inside, hence the + 1. In a viewport 600 high scrolled to
        // 1100, page 3 shows 1536 - 1100 = 436 rows and page 4 shows 1700 - 1548 = 152, so page 3
        // wins. On a tie the earlier page stays.
        const int nShown = std::min(rc.bottom() + 1, nBottom) - std::max(rc.top(), nTop);
        if (nShown > nBestShown) {
            nBest = n;
            nBestShown = nShown;
        }
    }
    if (nBest != m_nCurrent) {
        m_nCurrent = nBest;
        Changed();
    }
}

void CQtPreviewArea::Changed()
{
    if (m_changed)
        m_changed();
}

void CQtPreviewArea::paintEvent(QPaintEvent* pEvent)
{
    QPainter painter(viewport());
    if (m_nPages == 0)
        return;
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QRect rcSeen = pEvent->rect().translated(offset);
    const QSize size = PageSizeOnScreen();
    // Set again here because the device pixel ratio may differ from the one at the last layout.
    m_pages.SetPageSize(size * devicePixelRatioF());
    const int nPitch = size.height() + kGap;
    // The pitch counts the gap below a page as part of it, so an update touching only that gap
    // still starts at the page above and repaints its shadow.
    for (int n = std::clamp((rcSeen.top() - kGap) / nPitch + 1, 1, m_nPages); n <= m_nPages; ++n) {
        const QRect rc = PageRect(n);
        if (rc.top() > rcSeen.bottom())
            break;
        const QRect rcShown = rc.translated(-offset);
        painter.fillRect(rcShown.translated(3, 3), palette().color(QPalette::Shadow));
        painter.drawImage(rcShown, m_pages.Page(n));
    }
}

void CQtPreviewArea::resizeEvent(QResizeEvent* pEvent)
{
    QAbstractScrollArea::resizeEvent(pEvent);
    if (m_nPages == 0)
        return;
    if (m_fit != FIT_NONE) {
        // Relayout can shrink the scroll range and so move the bar, which makes scrollContentsBy
        // choose another current page. The page from before the resize is put back afterwards.
        const int nCurrent = m_nCurrent;
        Relayout();
        SetCurrentPage(nCurrent);
    } else {
        // At a fixed zoom the page size does not depend on the viewport, so new scroll ranges are
        // enough.
        UpdateScrollBars();
    }
    Changed();
}

void CQtPreviewArea::scrollContentsBy(int /*dx*/, int /*dy*/)
{
    viewport()->update();
    if (!m_bScrollingToPage)
        FindCurrentPage();
}

void CQtPreviewArea::wheelEvent(QWheelEvent* pEvent)
{
    if (!(pEvent->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(pEvent);
        return;
    }
    const int nDelta = pEvent->angleDelta().y();
    // Only the sign counts: each event is one step of 1.25, and through SetZoom it also ends any
    // fit. A purely horizontal turn with Ctrl held changes nothing but is still accepted.
    if (nDelta > 0)
        ZoomIn();
    else if (nDelta < 0)
        ZoomOut();
    pEvent->accept();
}
