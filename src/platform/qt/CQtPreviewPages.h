#pragma once

// The pages of a print preview, drawn when they are looked at. The view's print job stays
// open while the preview shows it: the view paginates once, while drawing the first page,
// and any other page is drawn only when asked for, into an image of the size it is shown
// at. A few drawn pages are kept, so scrolling back and forth does not draw them again.

#include "platform/CPrintDC.h"

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>

#include <list>
#include <memory>

class CQtPrintDC;
class QPrinter;

class CQtPreviewPages {
public:
    CQtPreviewPages(CPrintableView& view, QPrinter& printer);
    ~CQtPreviewPages();
    CQtPreviewPages(const CQtPreviewPages&) = delete;
    CQtPreviewPages& operator=(const CQtPreviewPages&) = delete;

    // Ends the view's job and forgets the pages: the next question lays them out afresh
    // with the printer's page layout as it is then (paper, orientation).
    void Reset();

    // The whole sheet of paper in the printer's pixels, as the printer is set now.
    QRectF PaperRect() const;
    // The printer's pixels per inch.
    int Resolution() const;
    // How many pages there are (0 when the view prints nothing). The first question starts
    // the job and draws page 1 at the current size.
    int PageCount();
    // The size (device pixels) in which pages are drawn; a new size forgets drawn pages.
    void SetPageSize(QSize size);
    QSize PageSize() const { return m_size; }
    // Page nPage (1-based) of the whole sheet at the current size; a blank sheet for a
    // page that does not exist.
    const QImage& Page(int nPage);

private:
    struct SCached {
        int nPage = 0;
        QImage image;
    };
    void StartJob();
    QImage Draw(int nPage);
    bool PageExists(int nPage);

    CPrintableView& m_view;
    QPrinter& m_printer;
    QPainter m_painter;
    std::unique_ptr<CQtPrintDC> m_dc;  // the job's printer context: open while it exists
    CPrintInfo m_info;
    int m_nPageCount = -1;  // not known yet
    QSize m_size{1, 1};
    std::list<SCached> m_cache;  // most recently used first
    QImage m_blank;
};
