#pragma once

#include <QPixmap>
#include <QString>

#include <vector>

// Pictures for buttons of user toolbars: one strip of 16 x 15 cells from an image file.
class CMFCToolBarImages {
public:
    static constexpr int kCellWidth = 16;
    static constexpr int kCellHeight = 15;
    static constexpr qint64 kMaxFileSize = 819200;

    // False (and nothing loaded) for a missing, oversized or unreadable file, or one
    // smaller than a cell.
    bool Load(const QString& path);
    int GetCount() const { return int(m_cells.size()); }
    bool IsValid() const { return !m_cells.empty(); }
    // Null for an index outside the strip.
    QPixmap Image(int index) const;

private:
    std::vector<QPixmap> m_cells;
};
