/*
 * Shows a document's outline as a two-column list of name and kind, and reports the chosen entry
 * through onChosen. SetItems stores the items and Fill rebuilds the rows from them; sorting
 * changes only the row order, never m_items. Each row carries its index into m_items, which is how
 * a click finds its item in either order.
 */
#include "app/COutlinePane.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString KindName(EOutlineKind kind)
{
    switch (kind) {
    case EOutlineKind::Function: return QStringLiteral("函数");
    case EOutlineKind::Variable: return QStringLiteral("全局变量");
    case EOutlineKind::Struct: return QStringLiteral("结构体");
    case EOutlineKind::Enum: return QStringLiteral("枚举");
    case EOutlineKind::Macro: return QStringLiteral("宏");
    case EOutlineKind::Type: return QStringLiteral("类型");
    case EOutlineKind::Other: break;
    }
    return QStringLiteral("其他");
}

} // namespace

COutlinePane::COutlinePane(QWidget* parent) : QDockWidget(QStringLiteral("程序结构"), parent)
{
    setObjectName(QStringLiteral("OutlinePane"));
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_sortButton = new QToolButton(body);
    m_sortButton->setText(QStringLiteral("按名称排序"));
    m_sortButton->setCheckable(true);
    m_sortButton->setAutoRaise(true);
    connect(m_sortButton, &QToolButton::toggled, this, [this](bool on) { SetSorted(on); });
    layout->addWidget(m_sortButton, 0, Qt::AlignLeft);
    m_tree = new QTreeWidget(body);
    m_tree->setColumnCount(2);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    layout->addWidget(m_tree);
    setWidget(body);
    // A row with index -1, as SetNote makes, chooses nothing. The reference given to onChosen
    // points into m_items, so it is valid only until SetItems or SetNote changes the list.
    const auto choose = [this](QTreeWidgetItem* item) {
        const int index = item ? item->data(0, Qt::UserRole).toInt() : -1;
        if (index >= 0 && size_t(index) < m_items.size() && onChosen)
            onChosen(m_items[size_t(index)]);
    };
    connect(m_tree, &QTreeWidget::itemClicked, this, [choose](QTreeWidgetItem* item) { choose(item); });
    connect(m_tree, &QTreeWidget::itemActivated, this, [choose](QTreeWidgetItem* item) { choose(item); });
}

void COutlinePane::SetItems(std::vector<SOutlineItem> items)
{
    m_items = std::move(items);
    Fill();
}

void COutlinePane::SetNote(const QString& note)
{
    // Emptied along with the tree, so that Items() does not go on reporting the outline the note
    // replaces.
    m_items.clear();
    m_tree->clear();
    auto* row = new QTreeWidgetItem(m_tree, {note});
    row->setData(0, Qt::UserRole, -1);
    row->setFlags(Qt::ItemIsEnabled);
}

void COutlinePane::SetSorted(bool sorted)
{
    m_sorted = sorted;
    // setChecked emits toggled, which calls SetSorted again; that inner call finds the button
    // already matching, so the recursion stops after one level.
    if (m_sortButton->isChecked() != sorted)
        m_sortButton->setChecked(sorted);
    Fill();
}

void COutlinePane::Fill()
{
    // Sorts indices instead of items: names main, add, main give the order 1, 0, 2. The stable
    // sort keeps equal names in their original order, and the comparison is by bytes, so capitals
    // come before small letters.
    std::vector<SOutlineItem> shown = m_items;
    std::vector<int> order(shown.size());
    for (size_t n = 0; n < order.size(); ++n)
        order[n] = int(n);
    if (m_sorted)
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return shown[size_t(a)].name < shown[size_t(b)].name; });
    // Read before clear(), which empties the tree and with it the scroll position.
    const int scroll = m_tree->verticalScrollBar() ? m_tree->verticalScrollBar()->value() : 0;
    m_tree->setUpdatesEnabled(false);
    m_tree->clear();
    for (const int index : order) {
        const SOutlineItem& item = shown[size_t(index)];
        auto* row = new QTreeWidgetItem(m_tree, {QString::fromStdString(item.name), KindName(item.kind)});
        row->setData(0, Qt::UserRole, index);
        row->setToolTip(0, QString::fromStdString(item.detail.empty() ? item.name : item.detail));
        row->setForeground(1, QBrush(Qt::gray));
    }
    m_tree->setUpdatesEnabled(true);
    // Following edits should not throw the reader back to the top.
    m_tree->verticalScrollBar()->setValue(scroll);
}
