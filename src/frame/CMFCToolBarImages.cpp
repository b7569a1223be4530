/*
 * Cuts an image file into fixed-size cells, row by row, and hands them out by index; Load drops
 * the earlier cells even when it then fails.
 */
#include "frame/CMFCToolBarImages.h"

#include <QFileInfo>
#include <QImage>

bool CMFCToolBarImages::Load(const QString& path)
{
    m_cells.clear();
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileSize)
        return false;
    const QImage strip(path);
    if (strip.isNull() || strip.width() < kCellWidth || strip.height() < kCellHeight)
        return false;
    // Partial cells at the edges are dropped: 40 x 15 gives two.
    for (int y = 0; y + kCellHeight <= strip.height(); y += kCellHeight)
        for (int x = 0; x + kCellWidth <= strip.width(); x += kCellWidth)
            m_cells.push_back(QPixmap::fromImage(strip.copy(x, y, kCellWidth, kCellHeight)));
    return true;
}

QPixmap CMFCToolBarImages::Image(int index) const
{
    return index >= 0 && index < GetCount() ? m_cells[std::size_t(index)] : QPixmap();
}
