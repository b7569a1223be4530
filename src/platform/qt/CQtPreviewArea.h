#pragma once

// The scrolled area of a print preview: every page one below the other on a grey ground,
// at a zoom that is set, or that fits the page's width or the whole page into the window.
// Only the pages in sight are asked for; the scroll bars are the area's own, so a document
// of thousands of pages needs no widget of that height.

#include <QAbstractScrollArea>

#include <functional>

class CQtPreviewPages;

class CQtPreviewArea final : public QAbstractScrollArea {
public:
    enum EFit { FIT_NONE, FIT_WIDTH, FIT_PAGE };

    explicit CQtPreviewArea(CQtPreviewPages& pages, QWidget* pParent = nullptr);

    // Told whenever the current page, the page count or the zoom changes.
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

    // The pages were laid out afresh (paper, orientation): count and size are asked again.
    void Relayout();

    int PageCount() const { return m_nPages; }
    // The page most in sight, 1-based (0 when there are none).
    int CurrentPage() const { return m_nCurrent; }
    void SetCurrentPage(int nPage);

    // Zoom 1 shows the page at its size on paper.
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);
    EFit Fit() const { return m_fit; }
    void SetFit(EFit fit);
    void ZoomIn();
    void ZoomOut();

    // A page's place in the area's coordinates (before scrolling), at the current zoom.
    QRect PageRect(int nPage) const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void scrollContentsBy(int dx, int dy) override;
    // Ctrl with the wheel zooms.
    void wheelEvent(QWheelEvent* pEvent) override;

private:
    // Screen pixels per printer pixel at zoom 1.
    double PhysicalScale() const;
    QSize PageSizeOnScreen() const;
    void ApplyFit();
    void UpdateScrollBars();
    void FindCurrentPage();
    void Changed();

    CQtPreviewPages& m_pages;
    std::function<void()> m_changed;
    int m_nPages = 0;
    int m_nCurrent = 0;
    double m_zoom = 1.0;
    EFit m_fit = FIT_WIDTH;
    bool m_bScrollingToPage = false;
};
