/*
 * Shows the debugger's state in three docking panes and reports the user's actions through
 * optional callbacks. A Show call clears its list and rebuilds it from the core's structures,
 * while an action hands an expression, a row or a frame level to a callback. Filling a list fires
 * the same signals as the user does, so the variables and call stack panes set m_filling
 * meanwhile. ShowPicture feeds the array picture, a widget that takes its size from its cells and
 * paints them inside a scroll area.
 */
#include "frame/CDebugPanes.h"

#include "res/ResStrings.h"
#include "res/ResourceIds.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

QString Res(UINT id)
{
    const std::string_view text = ResString(id);
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString Q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

const QColor kChanged(200, 0, 0);
// The expression, not the shown name, is what the callbacks use to identify a variable.
constexpr int kExpressionRole = Qt::UserRole;
constexpr int kTypeRole = Qt::UserRole + 1;

} // namespace

// ---- 变量 ----------------------------------------------------------------------------------

CVariablesPane::CVariablesPane(QWidget* parent)
    : QDockWidget(Res(IDS_VARIABLES_WND), parent), m_tree(new QTreeWidget), m_picture(new CArrayPictureView)
{
    setObjectName(QStringLiteral("VariablesPane"));
    m_tree->setObjectName(QStringLiteral("VariablesTree"));
    m_tree->setColumnCount(3);
    m_tree->setHeaderLabels({QStringLiteral("名称"), QStringLiteral("值"), QStringLiteral("类型")});
    m_tree->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_tree->setColumnWidth(0, 120);
    m_tree->setColumnWidth(1, 160);
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Fill expands items itself, and m_filling keeps that from coming back as a request from the
    // user.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (!m_filling && onExpand)
            onExpand(item->data(0, kExpressionRole).toString().toStdString());
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!m_filling && onCollapse)
            onCollapse(item->data(0, kExpressionRole).toString().toStdString());
    });
    // itemChanged also fires for the texts set by Fill and for edits in other columns, so only a
    // change to the value column outside a fill is passed on.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!m_filling && column == 1 && onEdit)
            onEdit(item->data(0, kExpressionRole).toString().toStdString(), item->text(1).toStdString());
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        QTreeWidgetItem* item = m_tree->itemAt(pos);
        if (!item || !IsPicturableArray(item->data(0, kTypeRole).toString().toStdString()))
            return;
        QMenu menu;
        QAction* show = menu.addAction(QStringLiteral("显示为图(&P)"));
        if (menu.exec(m_tree->viewport()->mapToGlobal(pos)) == show && onPicture)
            onPicture(item->data(0, kExpressionRole).toString().toStdString());
    });
    // A double click on the value column is left to the editor, so only the other columns open the
    // picture.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column != 1 && IsPicturableArray(item->data(0, kTypeRole).toString().toStdString()) && onPicture)
            onPicture(item->data(0, kExpressionRole).toString().toStdString());
    });

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_tree);
    auto* scroll = new QScrollArea(split);
    scroll->setObjectName(QStringLiteral("ArrayPictureArea"));
    scroll->setWidget(m_picture);
    scroll->setWidgetResizable(true);
    split->addWidget(scroll);
    scroll->hide();
    setWidget(split);
}

// Rebuilds the tree from scratch, so item pointers don't outlive a call. Expansion survives
// because it is read back from the nodes and not from the widget.
void CVariablesPane::Show(const CVariableTree* tree)
{
    m_filling = true;
    // Keep the user's place in the list from stop to stop.
    const int scroll = m_tree->verticalScrollBar() ? m_tree->verticalScrollBar()->value() : 0;
    m_tree->clear();
    if (tree)
        Fill(nullptr, tree->Roots());
    m_tree->verticalScrollBar()->setValue(scroll);
    m_filling = false;
}

// Adds one level of nodes and calls itself for the children; a null parent means the top level.
// Items join the tree on creation, as setExpanded does nothing for an item outside one.
void CVariablesPane::Fill(QTreeWidgetItem* parent, const std::vector<CVariableTree::SNode>& nodes)
{
    for (const CVariableTree::SNode& node : nodes) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
        item->setText(0, Q(node.var.name));
        item->setText(1, node.loading ? QStringLiteral("…") : Q(node.var.value));
        item->setText(2, Q(node.var.type));
        item->setData(0, kExpressionRole, Q(node.var.expression));
        item->setData(0, kTypeRole, Q(node.var.type));
        item->setToolTip(1, item->text(1));
        Qt::ItemFlags flags = item->flags();
        if (!node.var.expandable)
            flags |= Qt::ItemIsEditable;
        item->setFlags(flags);
        if (node.var.changed)
            item->setForeground(1, kChanged);
        if (node.var.expandable) {
            // Shows the arrow even when no children are loaded yet; otherwise there would be
            // nothing to click to ask for them through onExpand.
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            Fill(item, node.children);
            item->setExpanded(node.expanded);
        }
    }
}

// The scroll area is no member, so it is found by the object name given in the constructor, and
// the two names must agree. An empty title hides the area, whatever the cells.
void CVariablesPane::ShowPicture(const std::string& title, const std::vector<SArrayCell>& cells)
{
    m_picture->SetCells(Q(title), cells);
    if (auto* area = findChild<QScrollArea*>(QStringLiteral("ArrayPictureArea"))) {
        // The whole row with its indices, and room for the scroll bar under it.
        area->setMinimumHeight(m_picture->sizeHint().height() + area->horizontalScrollBar()->sizeHint().height() + 4);
        area->setVisible(!title.empty());
    }
}

// ---- 监视 ----------------------------------------------------------------------------------

CWatchPane::CWatchPane(QWidget* parent)
    : QDockWidget(Res(IDS_WATCH_WND), parent), m_list(new QTreeWidget), m_entry(new QLineEdit)
{
    setObjectName(QStringLiteral("WatchPane"));
    m_list->setObjectName(QStringLiteral("WatchList"));
    m_entry->setObjectName(QStringLiteral("WatchEntry"));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("表达式"), QStringLiteral("值")});
    m_list->setColumnWidth(0, 140);
    m_list->setRootIsDecorated(false);
    m_list->installEventFilter(this);
    m_entry->setPlaceholderText(QStringLiteral("输入表达式，按回车添加"));
    connect(m_entry, &QLineEdit::returnPressed, this, [this] {
        const std::string text = m_entry->text().trimmed().toStdString();
        if (!text.empty() && onAdd)
            onAdd(text);
        m_entry->clear();
    });
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_list);
    layout->addWidget(m_entry);
    setWidget(body);
}

// No fill flag is needed, since the pane handles no change signal of this list. The current row is
// restored by number: once row 0 is gone, the next watch takes its place and becomes current. If
// row 2 of three goes, 2 is past the end and isn't restored.
void CWatchPane::Show(const std::vector<CWatchList::SWatch>& items)
{
    const int current = m_list->currentIndex().row();
    m_list->clear();
    for (const CWatchList::SWatch& w : items) {
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(0, Q(w.expression));
        item->setText(1, Q(w.value));
        item->setToolTip(1, item->text(1));
        // Red for a changed value wins over grey, which marks an expression that isn't ok but has
        // a text to show.
        if (w.changed)
            item->setForeground(1, kChanged);
        else if (!w.ok && !w.value.empty())
            item->setForeground(1, QColor(128, 128, 128));
    }
    if (current >= 0 && current < m_list->topLevelItemCount())
        m_list->setCurrentItem(m_list->topLevelItem(current));
}

// The row doubles as the index into the watch list, because Show adds items in that order. Delete
// is consumed even when no row is current; other events go on to the base class.
bool CWatchPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        const int row = m_list->currentIndex().row();
        if (row >= 0 && onRemove)
            onRemove(std::size_t(row));
        return true;
    }
    return QDockWidget::eventFilter(watched, event);
}

// ---- 调用栈 --------------------------------------------------------------------------------

CCallStackPane::CCallStackPane(QWidget* parent) : QDockWidget(Res(IDS_CALL_STACK_WND), parent), m_list(new QListWidget)
{
    setObjectName(QStringLiteral("CallStackPane"));
    m_list->setObjectName(QStringLiteral("CallStackList"));
    // Clearing the list can report row -1, and Show sets the current item itself; neither may
    // count as the user choosing a frame. The level comes from the item, so it needn't equal the
    // row.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0 && onSelect)
            onSelect(m_list->item(row)->data(Qt::UserRole).toInt());
    });
    setWidget(m_list);
}

void CCallStackPane::Show(const std::vector<SDebugFrame>& frames, int selected)
{
    m_filling = true;
    m_list->clear();
    for (const SDebugFrame& f : frames) {
        QString text = Q(f.function.empty() ? std::string("??") : f.function);
        if (f.line > 0) {
            // The path is cut after its last slash: "src/a/main.cpp" has it at 5, so the text
            // starts at 6 with "main.cpp". Without a slash find_last_of returns npos, and npos + 1
            // wraps to 0, which keeps the whole name.
            const std::string& file = f.file.empty() ? f.fullname : f.file;
            text += QStringLiteral("  —  ") + Q(file.substr(file.find_last_of('/') + 1)) + QStringLiteral(" 第 ") +
                    QString::number(f.line) + QStringLiteral(" 行");
        } else {
            text += QStringLiteral("  （没有源代码）");
        }
        auto* item = new QListWidgetItem(text, m_list);
        item->setData(Qt::UserRole, f.level);
        if (!f.inUserFile)
            item->setForeground(QColor(128, 128, 128));
        if (f.level == selected)
            m_list->setCurrentItem(item);
    }
    m_filling = false;
}

// ---- The array picture ---------------------------------------------------------------------

CArrayPictureView::CArrayPictureView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ArrayPicture"));
}

// The minimum size makes the resizable scroll area scroll a long row instead of squeezing it to
// the visible width.
void CArrayPictureView::SetCells(const QString& title, const std::vector<SArrayCell>& cells)
{
    m_title = title;
    m_cells = cells;
    updateGeometry();
    setMinimumSize(sizeHint());
    update();
}

// One width serves the whole row. If "0000" measures 28 pixels, short values get 36, a value of 50
// pixels makes it 60, and one of 200 is held to 160 and elided when painted.
int CArrayPictureView::CellWidth() const
{
    const QFontMetrics fm(font());
    int width = fm.horizontalAdvance(QStringLiteral("0000")) + 8;
    for (const SArrayCell& cell : m_cells)
        width = std::max(width, fm.horizontalAdvance(Q(cell.value)) + 10);
    return std::min(width, 160);
}

// The width includes a margin of 8 on both sides. With a line of 16 pixels the height is 100,
// while the rows in paintEvent end at 80, which leaves 20 spare. Rows added there need room here.
QSize CArrayPictureView::sizeHint() const
{
    const int line = QFontMetrics(font()).height();
    return QSize(int(m_cells.size()) * CellWidth() + 16, line * 5 + 20);
}

void CArrayPictureView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().base());
    const QFontMetrics fm(font());
    const int line = fm.height();
    const int cw = CellWidth();
    const int x0 = 8;
    p.setPen(palette().text().color());
    p.drawText(QRect(x0, 2, width() - 16, line), Qt::AlignLeft | Qt::AlignVCenter, m_title);
    const int marksTop = 2 + line;
    const int cellTop = marksTop + line + 2;
    const int cellHeight = line + 10;
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        const SArrayCell& cell = m_cells[i];
        // Cells sit edge to edge: with a width of 40, cell 2 starts at 8 + 80 = 88.
        const QRect box(x0 + int(i) * cw, cellTop, cw, cellHeight);
        const bool marked = !cell.marks.empty();
        p.setPen(QPen(marked ? QColor(200, 120, 0) : QColor(120, 120, 120), marked ? 2 : 1));
        p.setBrush(marked ? QColor(255, 236, 150) : palette().base().color());
        p.drawRect(box.adjusted(0, 0, -1, -1));
        // A marked cell has a fixed light fill, so its text is fixed dark; the palette's text
        // colour could be light and vanish on it.
        p.setPen(marked ? QColor(20, 20, 20) : palette().text().color());
        p.drawText(box, Qt::AlignCenter, fm.elidedText(Q(cell.value), Qt::ElideRight, cw - 4));
        p.setPen(QColor(110, 110, 110));
        p.drawText(QRect(box.left(), cellTop + cellHeight + 2, cw, line), Qt::AlignCenter,
                   QString::number(cell.index));
        // Several index variables on one cell share the line above it, as in "i,j ↓".
        if (marked) {
            QStringList names;
            for (const std::string& m : cell.marks)
                names << Q(m);
            p.setPen(QColor(200, 90, 0));
            p.drawText(QRect(box.left(), marksTop, cw, line), Qt::AlignCenter, names.join(QStringLiteral(",")) +
                                                                                       QStringLiteral(" ↓"));
        }
    }
}
