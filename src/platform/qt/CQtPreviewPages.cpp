#include "platform/qt/CQtPreviewPages.h"

#include "platform/qt/CQtPrintDC.h"

#include <QPrinter>

#include <algorithm>

namespace {

// Pages kept drawn: a screenful at the smallest zoom and a few either side, within a
// bound on memory for large zooms.
constexpr std::size_t kCachedPages = 12;
constexpr qsizetype kCachedBytes = 96 * 1024 * 1024;
// A view that never says its pages end is cut short here.
constexpr int kMaxPages = 1 << 22;

} // namespace

CQtPreviewPages::CQtPreviewPages(CPrintableView& view, QPrinter& printer) : m_view(view), m_printer(printer) {}

CQtPreviewPages::~CQtPreviewPages() { Reset(); }

void CQtPreviewPages::Reset()
{
    if (m_dc)
        m_view.OnEndPrinting(*m_dc, m_info);
    m_dc.reset();
    m_nPageCount = -1;
    m_cache.clear();
}

QRectF CQtPreviewPages::PaperRect() const
{
    return QRectF(m_printer.pageLayout().fullRectPixels(m_printer.resolution()));
}

int CQtPreviewPages::Resolution() const { return std::max(1, m_printer.resolution()); }

void CQtPreviewPages::SetPageSize(QSize size)
{
    size = size.expandedTo(QSize(1, 1));
    if (size == m_size)
        return;
    m_size = size;
    m_cache.clear();
}

void CQtPreviewPages::StartJob()
{
    // The painter is not active between pages: the context measures on the printer, which
    // is what the pages are laid out for, and draws on whichever page is being drawn.
    m_dc = std::make_unique<CQtPrintDC>(m_painter, m_printer);
    m_info = CPrintInfo{};
    m_info.m_bPreview = true;
    // As the print loop gives it: the painter's origin is the corner of the printable area.
    const QRect rcPaint = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    m_info.m_rectDraw = CRect(0, 0, rcPaint.width(), rcPaint.height());
    m_view.OnBeginPrinting(*m_dc, m_info);
}

bool CQtPreviewPages::PageExists(int nPage)
{
    m_info.m_nCurPage = unsigned(nPage);
    m_view.OnPrepareDC(m_dc.get(), &m_info);
    return m_info.m_bContinuePrinting;
}

int CQtPreviewPages::PageCount()
{
    if (m_nPageCount >= 0)
        return m_nPageCount;
    StartJob();
    if (!PageExists(1)) {
        m_nPageCount = 0;
        return 0;
    }
    // The view lays its pages out while it prints the first one; then it can tell which
    // pages exist, and a gallop and a bisection find the last without drawing any.
    m_cache.push_front({1, Draw(1)});
    int nLow = 1;
    int nHigh = 2;
    while (nHigh < kMaxPages && PageExists(nHigh)) {
        nLow = nHigh;
        nHigh *= 2;
    }
    if (nHigh >= kMaxPages && PageExists(kMaxPages)) {
        m_nPageCount = kMaxPages;
        return m_nPageCount;
    }
    while (nHigh - nLow > 1) {
        const int nMid = nLow + (nHigh - nLow) / 2;
        (PageExists(nMid) ? nLow : nHigh) = nMid;
    }
    m_nPageCount = nLow;
    return m_nPageCount;
}

const QImage& CQtPreviewPages::Page(int nPage)
{
    if (nPage < 1 || nPage > PageCount()) {
        if (m_blank.size() != m_size) {
            m_blank = QImage(m_size, QImage::Format_RGB32);
            m_blank.fill(Qt::white);
        }
        return m_blank;
    }
    const auto it = std::find_if(m_cache.begin(), m_cache.end(), [&](const SCached& c) { return c.nPage == nPage; });
    if (it != m_cache.end()) {
        m_cache.splice(m_cache.begin(), m_cache, it);
        return m_cache.front().image;
    }
    m_cache.push_front({nPage, Draw(nPage)});
    const qsizetype nPageBytes = m_cache.front().image.sizeInBytes();
    while (m_cache.size() > 1 &&
           (m_cache.size() > kCachedPages || qsizetype(m_cache.size()) * nPageBytes > kCachedBytes))
        m_cache.pop_back();
    return m_cache.front().image;
}

QImage CQtPreviewPages::Draw(int nPage)
{
    QImage image(m_size, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (!m_dc)
        StartJob();
    m_painter.begin(&image);
    m_painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The job draws in printer pixels from the printable area's corner; the image is the
    // whole sheet.
    const QRectF paper = PaperRect();
    const QRect rcPaint = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    m_painter.scale(m_size.width() / paper.width(), m_size.height() / paper.height());
    m_painter.translate(rcPaint.topLeft() - paper.topLeft());
    m_painter.setClipRect(QRect(QPoint(0, 0), rcPaint.size()));
    m_dc->PainterRestarted();
    m_info.m_nCurPage = unsigned(nPage);
    m_view.OnPrepareDC(m_dc.get(), &m_info);
    m_view.OnPrint(*m_dc, m_info);
    m_painter.end();
    return image;
}
