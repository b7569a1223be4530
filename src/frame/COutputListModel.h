#pragma once

#include <QAbstractListModel>
#include <QSize>
#include <QStringList>

#include <vector>

// The rows behind an output list. An item is one piece of text as it was added; each of its
// lines is one row, so a list of megabytes is laid out and drawn a line at a time.
class COutputListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void AddItem(QString text);
    void Clear();

    int ItemCount() const { return int(m_items.size()); }
    const QString& ItemText(int item) const { return m_items[size_t(item)]; }
    // The item a row belongs to, and the first and last row of an item.
    int ItemOfRow(int row) const { return m_rows[size_t(row)].item; }
    int FirstRow(int item) const { return m_firstRow[size_t(item)]; }
    int LastRow(int item) const;

    // The size every row reports (the widest line, one line high): the view lays the rows
    // out uniformly without asking each one.
    void SetRowSize(QSize size);
    QSize RowSize() const { return m_rowSize; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct SRow {
        int item;
        qsizetype begin;
        qsizetype length; // without the line break
    };
    std::vector<QString> m_items;
    std::vector<int> m_firstRow;
    std::vector<SRow> m_rows;
    QSize m_rowSize;
};
