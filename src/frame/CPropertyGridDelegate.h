/*
 * Declares the delegate through which Qt's item view creates, fills, reads back and places a
 * cell's editor and asks for the cell's size. All overrides are const and share one grid, given at
 * construction.
 */
#pragma once

#include <QStyledItemDelegate>

class CPropertyGridCtrl;

// The in-place editors of the grid's value column, chosen by the property's kind.
class CPropertyGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CPropertyGridDelegate(CPropertyGridCtrl& grid);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // Held by reference, so the grid must outlive the delegate.
    CPropertyGridCtrl& m_grid;
};
