/*
 * Shows a property model as a two-column tree with a description label below it and writes edits
 * back into the model. The tree items hold the addresses of their properties, which leads from a
 * row to its property; ItemOf searches the other way. Refresh rebuilds the rows when their set or
 * order changes, while ShowAllValues just updates texts, fonts and colours in the rows that exist.
 * Because rows hold plain addresses, a model that drops or replaces properties must be followed by
 * Refresh before a row is used again.
 */
#include "frame/CPropertyGridCtrl.h"

#include "frame/CPropertyGridDelegate.h"
#include "frame/CViewTree.h"
#include "panes/FileDialogFilter.h"

#include <QApplication>

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column 0 stores the property's address under this role; column 1 has none, so readers must go to
// column 0.
constexpr int kPropertyRole = Qt::UserRole;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Red is in bits 16 to 23, green in 8 to 15, blue in 0 to 7: 0x3366CC gives 51, 102, 204.
QColor ToQColor(GridColour c) { return QColor(int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)); }

QIcon Swatch(GridColour c)
{
    QPixmap pm(16, 12);
    pm.fill(ToQColor(c));
    QPainter p(&pm);
    p.setPen(Qt::black);
    // drawRect with a one pixel pen reaches one pixel past the right and bottom of its rectangle;
    // without the shrinking, those two sides would fall outside the picture.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

// The list of the grid: Enter and F2 edit the current value, as a click on it does.
class CGridList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    std::function<void(QTreeWidgetItem*)> onEdit;
    std::function<void()> onResize;
    // Opens the tree view's protected width hint to FitNameColumn.
    int NameWidth() const { return sizeHintForColumn(0); }

protected:
    void changeEvent(QEvent* event) override
    {
        QTreeWidget::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            CViewTree::MatchBranchMarksToText(*this);
    }
    // The viewport changes size with the list and when the vertical scroll bar comes or goes.
    bool viewportEvent(QEvent* event) override
    {
        // The base class goes first, so that onResize measures a viewport that has already taken
        // its new size.
        const bool result = QTreeWidget::viewportEvent(event);
        if (event->type() == QEvent::Resize && onResize)
            onResize();
        return result;
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // While an editor is open, or with no current row, the keys keep their usual meaning in
        // the tree.
        if ((event->key() == Qt::Key_F2 || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            currentItem() && state() != EditingState && onEdit) {
            onEdit(currentItem());
            event->accept();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }
};

} // namespace

CPropertyGridCtrl::CPropertyGridCtrl(QWidget* parent)
    : QWidget(parent), m_list(new CGridList(this)), m_description(new QLabel(this)),
      m_runDialog([](QDialog& dialog) { return dialog.exec(); })
{
    m_list->setObjectName(QStringLiteral("PropertyList"));
    CViewTree::MatchBranchMarksToText(*m_list);
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    // Names and values share the width, half each, as the user may move the divider; values
    // too long for their half are cut short, never scrolled sideways.
    // Both widths are set on every resize: a hidden header does not stretch its last section.
    m_list->header()->setStretchLastSection(false);
    // Lets FitNameColumn make a column as narrow as it computes; a larger minimum from the style
    // would override its widths.
    m_list->header()->setMinimumSectionSize(1);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setTextElideMode(Qt::ElideRight);
    m_list->setRootIsDecorated(true);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    // Switches off the view's own ways into editing, so that clicks and keys go through StartEdit
    // and its check that the property is editable.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setItemDelegateForColumn(1, new CPropertyGridDelegate(*this));
    // The cast holds because the constructor creates m_list as a CGridList; it must change along
    // with that class.
    static_cast<CGridList*>(m_list)->onEdit = [this](QTreeWidgetItem* item) { StartEdit(item); };
    static_cast<CGridList*>(m_list)->onResize = [this] { FitNameColumn(); };

    m_description->setObjectName(QStringLiteral("DescriptionArea"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_description->setTextFormat(Qt::RichText);
    m_description->setFrameShape(QFrame::StyledPanel);
    m_description->setMargin(3);
    m_description->setMinimumWidth(0);
    // The label's width hint is ignored, so a long description wraps instead of forcing the pane
    // wider.
    m_description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_description->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_description);
    setFocusProxy(m_list);
    SetGridFont(font());

    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { ShowDescription(); });
    connect(m_list, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int column) {
        if (column == 1)
            StartEdit(item);
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        // A double click folds a group (the list does that) and edits a value.
        if (item->childCount() == 0)
            StartEdit(item);
    });
    // Folding by the user is recorded in the model, from which AddItem restores it when Refresh
    // rebuilds the rows.
    connect(m_list, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (CGridProperty* p = PropertyOf(item))
            p->Expand(true);
    });
    connect(m_list, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (CGridProperty* p = PropertyOf(item))
            p->Expand(false);
    });
}

CPropertyGridCtrl::~CPropertyGridCtrl() = default;

void CPropertyGridCtrl::EnableHeaderCtrl(bool bEnable) { m_list->setHeaderHidden(!bEnable); }

void CPropertyGridCtrl::EnableDescriptionArea(bool bEnable) { m_description->setVisible(bEnable); }

void CPropertyGridCtrl::SetVSDotNetLook(bool bSet)
{
    m_bDotNetLook = bSet;
    ShowAllValues();
}

void CPropertyGridCtrl::MarkModifiedProperties(bool bMark)
{
    m_model.MarkModifiedProperties(bMark);
    ShowAllValues();
}

void CPropertyGridCtrl::SetAlphabeticMode(bool bSet)
{
    if (bSet == m_model.IsAlphabeticMode())
        return;
    m_model.SetAlphabeticMode(bSet);
    Refresh();
}

void CPropertyGridCtrl::ExpandAll(bool bExpand)
{
    // The alphabetical list is flat and has nothing to fold, so the fold states in the model stay
    // as they are.
    if (m_model.IsAlphabeticMode())
        return;
    m_model.ExpandAll(bExpand);
    // The model already has the new state; blocking the signals keeps the fold handlers from
    // writing it again row by row.
    const QSignalBlocker block(m_list);
    for (QTreeWidgetItemIterator it(m_list); *it; ++it)
        if ((*it)->childCount())
            (*it)->setExpanded(bExpand);
}

void CPropertyGridCtrl::SetGridFont(const QFont& font)
{
    m_list->setFont(font);
    m_description->setFont(font);
    // The name and three lines of description: the longest description wraps to three lines
    // in a pane of the width it is docked at.
    const QFontMetrics metrics(font);
    // With a line spacing of 16 and the margin of 3 this is 4 * 16 + 2 * (3 + 2) = 74 pixels.
    m_description->setFixedHeight(metrics.lineSpacing() * 4 + 2 * (m_description->margin() + 2));
    ShowAllValues();
    // Follows ShowAllValues, which sets the bold fonts that widen some names and so the width
    // measured here.
    FitNameColumn();
}

void CPropertyGridCtrl::Refresh()
{
    // Remembered to select the same property again after the rebuild. The address is only compared
    // in ItemOf and not followed, so it does no harm if the model has dropped that property.
    const CGridProperty* current = PropertyOf(m_list->currentItem());
    {
        // Keeps clearing and refilling from calling the current row and fold handlers on a half
        // built list.
        const QSignalBlocker block(m_list);
        m_list->clear();
        // A flat list needs no room for fold marks.
        m_list->setRootIsDecorated(!m_model.IsAlphabeticMode());
        // In alphabetical mode the top rows are added without their sub items, which makes the
        // list flat.
        for (CGridProperty* property : m_model.TopRows())
            AddItem(nullptr, *property, !m_model.IsAlphabeticMode());
    }
    ShowAllValues();
    if (QTreeWidgetItem* item = current ? ItemOf(*current) : nullptr)
        m_list->setCurrentItem(item);
    // Called directly because no signal comes when no row is selected again; the old description
    // is then cleared.
    ShowDescription();
    FitNameColumn();
}

void CPropertyGridCtrl::FitNameColumn()
{
    // Names get what they need, within 40 to 60 percent of the width; values the rest.
    const int w = m_list->viewport()->width();
    const int needed = static_cast<const CGridList*>(m_list)->NameWidth() + 6;
    // In a viewport 200 wide the limits are 80 and 120: a need of 96 gives columns of 96 and 104,
    // a need of 150 gives 120 and 80. The outer max keeps the width at 1 when the viewport has
    // none.
    const int names = std::max(1, std::clamp(needed, w * 2 / 5, w * 3 / 5));
    m_list->setColumnWidth(0, names);
    m_list->setColumnWidth(1, std::max(1, w - names));
}

// Adds the row of a property and, if asked, those of its sub items by recursion. It fills in names
// and fold state only; values, fonts and colours come from ShowAllValues afterwards.
void CPropertyGridCtrl::AddItem(QTreeWidgetItem* parent, CGridProperty& property, bool bWithSubItems)
{
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_list);
    item->setData(0, kPropertyRole, QVariant::fromValue(quintptr(&property)));
    item->setText(0, Q(property.Name()));
    item->setToolTip(0, Q(property.Name()));
    // A plain group has no value, so its name may run across both columns. The span needs an item
    // that is already in the tree, as this one is through its constructor; a value list keeps
    // column 1 for its text.
    if (property.IsGroup() && !property.IsValueList())
        item->setFirstColumnSpanned(true);
    if (bWithSubItems) {
        for (const auto& sub : property.SubItems())
            AddItem(item, *sub, true);
        item->setExpanded(property.IsExpanded());
    }
}

// Sets all that depends on the property's current state, so it can be run again on the same row
// after an edit or a change of font or look.
void CPropertyGridCtrl::ShowItem(QTreeWidgetItem& item)
{
    const CGridProperty* p = PropertyOf(&item);
    if (!p)
        return;
    const bool bPlainGroup = p->IsGroup() && !p->IsValueList();
    QFont font = m_list->font();
    font.setBold(bPlainGroup || m_model.IsShownModified(*p));
    item.setFont(0, font);
    item.setFont(1, font);
    item.setText(1, Q(p->FormatValue()));
    item.setToolTip(1, Q(p->FormatValue()));
    // Testing the kind first matters, as std::get throws when the value holds another type.
    if (p->Kind() == EGridKind::Colour)
        item.setIcon(1, Swatch(std::get<GridColour>(p->Value())));
    const QPalette pal = m_list->palette();
    const QBrush text = p->IsEnabled() ? pal.brush(QPalette::Text) : pal.brush(QPalette::Disabled, QPalette::Text);
    item.setForeground(0, text);
    item.setForeground(1, text);
    // The empty brush also takes away shading left from an earlier call with the look switched on.
    const QBrush groupBack = m_bDotNetLook && bPlainGroup ? pal.brush(QPalette::Button) : QBrush();
    item.setBackground(0, groupBack);
    item.setBackground(1, groupBack);
    // The tree opens an editor only on items with this flag, so it has to follow the property.
    item.setFlags(p->IsEditable() ? item.flags() | Qt::ItemIsEditable : item.flags() & ~Qt::ItemIsEditable);
}

void CPropertyGridCtrl::ShowAllValues()
{
    for (QTreeWidgetItemIterator it(m_list); *it; ++it)
        ShowItem(**it);
}

void CPropertyGridCtrl::ShowDescription()
{
    const CGridProperty* p = PropertyOf(m_list->currentItem());
    if (!p) {
        m_description->clear();
        return;
    }
    // Both texts go in by one arg call, so a "%2" inside a name is not taken for a place marker.
    // Escaping is needed because the label reads rich text: a "<" in a name would otherwise start
    // a tag.
    m_description->setText(QStringLiteral("<b>%1</b><br>%2").arg(Q(p->Name()).toHtmlEscaped(),
                                                                  Q(p->Description()).toHtmlEscaped()));
}

// A null item gives a null property and is ignored. Column 1 is the one with the delegate that
// makes the editors.
void CPropertyGridCtrl::StartEdit(QTreeWidgetItem* item)
{
    const CGridProperty* p = PropertyOf(item);
    if (p && p->IsEditable())
        m_list->editItem(item, 1);
}

// Walks all rows and compares addresses; a property that has no row at present gives null.
QTreeWidgetItem* CPropertyGridCtrl::ItemOf(const CGridProperty& property) const
{
    for (QTreeWidgetItemIterator it(m_list); *it; ++it)
        if (PropertyOf(*it) == &property)
            return *it;
    return nullptr;
}

CGridProperty* CPropertyGridCtrl::PropertyOf(const QTreeWidgetItem* item) const
{
    return item ? reinterpret_cast<CGridProperty*>(item->data(0, kPropertyRole).value<quintptr>()) : nullptr;
}

// Works from either column by moving to column 0. An invalid index yields an empty variant and so
// null.
CGridProperty* CPropertyGridCtrl::PropertyAt(const QModelIndex& index) const
{
    return reinterpret_cast<CGridProperty*>(index.siblingAtColumn(0).data(kPropertyRole).value<quintptr>());
}

// All rows are updated after an accepted text, not just the edited one, since a value list shows
// the values of its items and must change with them.
bool CPropertyGridCtrl::SetPropertyText(CGridProperty& property, const QString& text)
{
    if (!property.SetValueText(text.toStdString()))
        return false;
    ShowAllValues();
    return true;
}

bool CPropertyGridCtrl::SetPropertyValue(CGridProperty& property, const GridValue& value)
{
    if (!property.SetValue(value))
        return false;
    ShowAllValues();
    return true;
}

// The property must hold an SGridFont, or std::get throws. The result goes through
// SetPropertyValue, so the model can still refuse it.
void CPropertyGridCtrl::ChooseFont(CGridProperty& property)
{
    const SGridFont& value = std::get<SGridFont>(property.Value());
    QFont start(Q(value.face), value.nPointSize, value.nWeight);
    start.setItalic(value.bItalic);
    QFontDialog dialog(start, this);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    if (m_runDialog(dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.currentFont();
    // A font sized in pixels reports -1 as its point size and is stored with size 1.
    SetPropertyValue(property, SGridFont{chosen.family().toStdString(), std::max(1, chosen.pointSize()),
                                         chosen.weight(), chosen.italic()});
}

void CPropertyGridCtrl::ChooseColour(CGridProperty& property)
{
    QColorDialog dialog(ToQColor(std::get<GridColour>(property.Value())), this);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (m_runDialog(dialog) != QDialog::Accepted)
        return;
    const QColor chosen = dialog.currentColor();
    if (chosen.isValid())
        SetPropertyValue(property, MakeGridColour(chosen.red(), chosen.green(), chosen.blue()));
}

void CPropertyGridCtrl::ChooseFile(CGridProperty& property)
{
    const QString current = Q(std::get<std::string>(property.Value()));
    // A current value of "/home/u/a.txt" opens the dialog in "/home/u"; an empty one opens it in
    // the home folder.
    const QString folder = current.isEmpty() ? QDir::homePath() : QFileInfo(current).absolutePath();
    QFileDialog dialog(this, QStringLiteral("打开"), folder, Q(QtFileFilter(property.Filter())));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also accepts the name of a file that does not exist yet.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(Q(property.DefaultExt()));
    if (!current.isEmpty())
        dialog.selectFile(current);
    if (m_runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SetPropertyText(property, dialog.selectedFiles().front());
}

void CPropertyGridCtrl::ChooseFolder(CGridProperty& property)
{
    const QString current = Q(std::get<std::string>(property.Value()));
    QFileDialog dialog(this, QStringLiteral("选择文件夹"), current.isEmpty() ? QDir::homePath() : current);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    // This option takes effect only together with the Directory mode set above.
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (m_runDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SetPropertyText(property, dialog.selectedFiles().front());
}
