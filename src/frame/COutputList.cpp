/*
 * Shows output as a list in which an item may span many rows but is selected and copied as a
 * whole. Added text is measured against the widest line so far, then handed to COutputListModel,
 * which splits it into rows, and the view gets one uniform row size from that width. With an
 * annotator set, explanation rows are wrapped through a callback into this view and broken again
 * when the list's width changes. Menu commands are registered in the constructor, and the context
 * menu runs them and asks for their state. The cached character widths, the widest line and the
 * wrap width must stay in step with the font and the rows.
 */
#include "frame/COutputList.h"

#include "frame/OutputToneIcons.h"
#include "platform/qt/CQtClipboard.h"
#include "res/AppCommandIds.h"
#include "res/ResCommands.h"
#include "res/ResMenus.h"
#include "res/ResourceIds.h"

#include <QContextMenuEvent>
#include <QDockWidget>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTextLayout>

#include <algorithm>
#include <optional>
#include <set>

namespace {

// The length comes from the view, so the bytes need no terminating zero.
QString ToQString(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Selects, deselects and toggles whole items: whatever rows a click, a key or a caller
// names, every row of their items is taken.
class CWholeItemSelection : public QItemSelectionModel {
public:
    CWholeItemSelection(COutputListModel* model, QObject* parent)
        : QItemSelectionModel(model, parent), m_items(model)
    {
    }

    using QItemSelectionModel::select;
    // Widens each range to the first row of its top item and the last row of its bottom item. With
    // items on rows 0-2 and 3-5, a range of rows 1-4 becomes 0-5. An empty selection is still
    // passed on, so that a command with the Clear flag takes effect. The using line above keeps
    // the single-index overload visible, which this override would hide.
    void select(const QItemSelection& selection, SelectionFlags command) override
    {
        std::vector<std::pair<int, int>> spans;
        for (const QItemSelectionRange& range : selection)
            if (range.isValid())
                spans.emplace_back(m_items->FirstRow(m_items->ItemOfRow(range.top())),
                                   m_items->LastRow(m_items->ItemOfRow(range.bottom())));
        // Sorting by first row lets one pass merge the spans. Two ranges on rows 1 and 2 of an
        // item with rows 0-2 both give (0,2) and end as one span; spans that merely touch are
        // joined too.
        std::sort(spans.begin(), spans.end());
        QItemSelection whole;
        for (size_t i = 0; i < spans.size();) {
            auto [first, last] = spans[i];
            // Overlapping spans become one, so that a toggle flips each row once.
            for (++i; i < spans.size() && spans[i].first <= last + 1; ++i)
                last = std::max(last, spans[i].second);
            whole.append(QItemSelectionRange(m_items->index(first), m_items->index(last)));
        }
        QItemSelectionModel::select(whole, command);
    }

private:
    COutputListModel* m_items;
};

} // namespace

// Wires up the model, the selection, the view settings and the commands. A clipboard passed in is
// not owned and must outlive its use here; one is created and owned only when null is passed.
COutputList::COutputList(QWidget* parent, CClipboard* clipboard)
    : QListView(parent), m_model(new COutputListModel(this)), m_clipboard(clipboard)
{
    if (!m_clipboard) {
        m_systemClipboard = std::make_unique<CQtClipboard>();
        m_clipboard = m_systemClipboard.get();
    }
    setModel(m_model);
    // setModel() has just created a default selection model, and setSelectionModel() does not
    // delete the one it replaces. Holding it here frees it when the constructor ends.
    const std::unique_ptr<QItemSelectionModel> rowSelection(selectionModel());
    setSelectionModel(new CWholeItemSelection(m_model, this));
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    // The model calls back while it builds rows, in AddItem() and Rewrap(), so the wrapping uses
    // this view's font and width without the model knowing of either.
    m_model->SetExplanationWrap([this](const QString& text) { return WrapExplanation(text); });
    UpdateRowSize();

    OnCommandId(ID_EDIT_COPY, [this] { CopySelection(); });
    // The update handlers run when CreateContextMenu() builds its actions, so they see the
    // selection and item count of that moment.
    OnUpdateId(ID_EDIT_COPY, [this](CCmdUI& ui) { ui.Enable(selectionModel()->hasSelection()); });
    OnCommandId(ID_EDIT_COPY_WITH_NOTES, [this] { CopySelection(true); });
    OnUpdateId(ID_EDIT_COPY_WITH_NOTES, [this](CCmdUI& ui) { ui.Enable(selectionModel()->hasSelection()); });
    OnCommandId(ID_EDIT_CLEAR, [this] { Clear(); });
    OnUpdateId(ID_EDIT_CLEAR, [this](CCmdUI& ui) { ui.Enable(ItemCount() > 0); });
    OnCommandId(ID_VIEW_OUTPUTWND, [this] { HidePane(); });
}

COutputList::~COutputList() = default;

void COutputList::AddItem(std::string_view text) { AddItem(ToQString(text)); }

// The widest line only grows here; Clear() and RemeasureAll() are what bring it down. The text is
// measured before the model takes it, so the new rows already report a sufficient width.
void COutputList::AddItem(const QString& text)
{
    const int widest = MeasureLines(text);
    if (widest > m_widestLine) {
        m_widestLine = widest;
        UpdateRowSize();
    }
    m_model->AddItem(text);
    if (m_bAnnotated) {
        // Explanation rows are text of their own, as wide as they come.
        const int item = ItemCount() - 1;
        // These rows exist only once the model has split and wrapped the text, so they are
        // measured afterwards, and as displayed, with their indent.
        for (int row = m_model->FirstRow(item); row <= m_model->LastRow(item); ++row)
            if (m_model->IsExplanationRow(row))
                m_widestLine = std::max(m_widestLine, MeasureLines(m_model->data(m_model->index(row), Qt::DisplayRole).toString()));
        UpdateRowSize();
    }
}

// The flag is read before the function is moved away, since a moved-from function need not still
// test as set. It must also be current before the last two calls, which depend on it. Items
// already in the list keep the rows they have.
void COutputList::SetAnnotator(OutputLineAnnotator annotator)
{
    m_bAnnotated = bool(annotator);
    m_model->SetAnnotator(std::move(annotator));
    m_model->SetDecorated(m_bAnnotated);
    UpdateToneColours();
    UpdateRowSize();
}

// Picks a light or dark set of colours by the lightness of the list's background. Black text on
// white gives a muted level of (0 * 2 + 255) / 3 = 85. The colours are computed once, so
// changeEvent() calls this again when the palette changes.
void COutputList::UpdateToneColours()
{
    if (!m_bAnnotated)
        return;
    const QPalette& p = palette();
    const QColor base = p.color(QPalette::Base);
    const QColor text = p.color(QPalette::Text);
    const bool dark = base.lightness() < 128;
    // Muted: two thirds of the way from the background to the text.
    const QColor muted((text.red() * 2 + base.red()) / 3, (text.green() * 2 + base.green()) / 3,
                       (text.blue() * 2 + base.blue()) / 3);
    m_model->SetToneColours(dark ? QColor(255, 120, 120) : QColor(190, 0, 0),
                            dark ? QColor(255, 196, 90) : QColor(150, 85, 0),
                            dark ? QColor(130, 185, 255) : QColor(0, 80, 170), muted);
}

// The result says whether the row names a place, not whether a handler was there to be called. An
// explanation row shares the note of its message, so it leads to the same place.
bool COutputList::GoToMessageOfRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const SOutputLineNote* note = m_model->NoteOfRow(row);
    if (!note || note->line <= 0 || note->file.isEmpty())
        return false;
    if (onGoToMessage)
        onGoToMessage(note->file, note->line);
    return true;
}

void COutputList::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid() && event->button() == Qt::LeftButton && GoToMessageOfRow(hit.row())) {
        event->accept();
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

// The character widths are kept, because they depend on the font and not on the items.
void COutputList::Clear()
{
    m_model->Clear();
    m_widestLine = 0;
    UpdateRowSize();
}

int COutputList::ItemCount() const { return m_model->ItemCount(); }

QStringList COutputList::ItemTexts() const
{
    QStringList texts;
    texts.reserve(ItemCount());
    for (int item = 0; item < ItemCount(); ++item)
        texts.push_back(m_model->ItemText(item));
    return texts;
}

// Counts the explanation rows of the item as well as its text lines: first row 3 and last row 5
// give 3.
int COutputList::ItemLineCount(int item) const
{
    return m_model->LastRow(item) - m_model->FirstRow(item) + 1;
}

// Looking at the first row is enough, because CWholeItemSelection selects or deselects all rows of
// an item together.
bool COutputList::IsItemSelected(int item) const
{
    return selectionModel()->isSelected(m_model->index(m_model->FirstRow(item)));
}

// Adds the item to the selection or takes it out; other items keep their state.
void COutputList::SelectItem(int item, bool select)
{
    const QItemSelection rows(m_model->index(m_model->FirstRow(item)),
                              m_model->index(m_model->LastRow(item)));
    selectionModel()->select(rows, select ? QItemSelectionModel::Select
                                          : QItemSelectionModel::Deselect);
}

int COutputList::ItemAt(const QPoint& pos) const
{
    const QModelIndex index = indexAt(pos);
    return index.isValid() ? m_model->ItemOfRow(index.row()) : -1;
}

// Without notes the stored text is taken, with the line breaks it came with; with notes the
// displayed rows are joined instead. Items "a\n" and "b" thus give "a\n\nb" without notes and
// "a\nb" with them.
QString COutputList::SelectedText(bool bWithNotes) const
{
    QStringList texts;
    for (int item = 0; item < ItemCount(); ++item) {
        if (!IsItemSelected(item))
            continue;
        if (!bWithNotes) {
            texts.push_back(m_model->ItemText(item));
            continue;
        }
        // The rows as shown: each message with its explanation, indented, under it.
        for (int row = m_model->FirstRow(item); row <= m_model->LastRow(item); ++row)
            texts.push_back(m_model->data(m_model->index(row), Qt::DisplayRole).toString());
    }
    return texts.join(QLatin1Char('\n'));
}

void COutputList::CopySelection(bool bWithNotes)
{
    if (!selectionModel()->hasSelection())
        return;
    m_clipboard->SetText(SelectedText(bWithNotes).toStdString());
}

// Returns the width in pixels of the widest line in the text, as a sum of single character widths.
// The table has one entry per UTF-16 code unit, and -1 marks one not measured yet. It holds for
// one font only, so RemeasureAll() empties it when the font changes.
int COutputList::MeasureLines(const QString& text)
{
    if (m_charWidth.empty())
        m_charWidth.assign(0x10000, -1);
    const QFontMetrics metrics(font());
    const auto widthOf = [&](QChar c) {
        int& w = m_charWidth[c.unicode()];
        // A surrogate pair is two code units but one character: the high half counts as the font's
        // maximum width and the low half as nothing.
        if (w < 0)
            w = c.isSurrogate() ? (c.isHighSurrogate() ? metrics.maxWidth() : 0)
                                : metrics.horizontalAdvance(c);
        return w;
    };
    // At least 1, since the tab step below divides by it.
    const int tabStop = std::max(1, 8 * metrics.horizontalAdvance(QLatin1Char(' ')));
    int widest = 0;
    int width = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            widest = std::max(widest, width);
            width = 0;
        } else if (c == QLatin1Char('\t')) {
            // Moves on to the next tab stop, even from a position exactly on one: with stops every
            // 40 pixels, 50 goes to 80 and 40 also goes to 80.
            width = (width / tabStop + 1) * tabStop;
        } else if (c != QLatin1Char('\r')) {
            width += widthOf(c);
        }
    }
    // The last line may have no line break after it, so its width is compared here.
    return std::max(widest, width);
}

// Starts again from zero, because a new font or new breaks can make the widest line narrower,
// which AddItem() would not notice.
void COutputList::RemeasureAll()
{
    m_charWidth.clear();
    m_widestLine = 0;
    for (int item = 0; item < ItemCount(); ++item)
        m_widestLine = std::max(m_widestLine, MeasureLines(m_model->ItemText(item)));
    for (int row = 0; m_bAnnotated && row < m_model->rowCount(); ++row)
        if (m_model->IsExplanationRow(row))
            m_widestLine = std::max(m_widestLine, MeasureLines(m_model->data(m_model->index(row), Qt::DisplayRole).toString()));
    UpdateRowSize();
}

// The indent is the slack of UpdateRowSize() with the icon, plus the four spaces that the model
// puts before an explanation; a change in either place must be made here too. The floor of ten
// average characters keeps a very narrow list from breaking text into slivers.
int COutputList::ExplanationWidth() const
{
    const QFontMetrics metrics(font());
    const int indent = 8 + metrics.averageCharWidth() + kOutputToneIconSize + 6 +
                       metrics.horizontalAdvance(QStringLiteral("    "));
    return std::max(viewport()->width() - indent, 10 * metrics.averageCharWidth());
}

// Lets QTextLayout find the breaks and returns each row's start and length within the explanation.
// A row of spaces alone is left out, and an empty result makes the model use one row for the whole
// text.
std::vector<std::pair<qsizetype, qsizetype>> COutputList::WrapExplanation(const QString& text) const
{
    std::vector<std::pair<qsizetype, qsizetype>> parts;
    QTextLayout layout(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The stored width is 0 until resizeEvent() first breaks rows again; up to then the
        // current width is used.
        line.setLineWidth(m_wrapWidth > 0 ? m_wrapWidth : ExplanationWidth());
        qsizetype begin = line.textStart(), length = line.textLength();
        // The spaces a row breaks after are not shown at its end nor at the next one's start.
        while (length > 0 && text[begin + length - 1].isSpace())
            --length;
        if (length > 0)
            parts.emplace_back(begin, length);
    }
    layout.endLayout();
    return parts;
}

// Rewrap() resets the model, which drops selection and current row, so they are noted before and
// put back after. Nothing is done when the usable width is unchanged, as when only the height
// changes.
void COutputList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    if (!m_bAnnotated || !m_model->HasExplanations() || ExplanationWidth() == m_wrapWidth)
        return;
    // Must be set before Rewrap(), whose callback reads it.
    m_wrapWidth = ExplanationWidth();
    // Rows are made again: the selected items are kept, and the current row and the top row
    // as places in their items: the line, and for an explanation its part (as near as the
    // new rows allow).
    struct SPlace {
        int item, nLine, nPart;
    };
    // One walk each way, however much is selected: the place of every row before, the
    // plain rows (in order) after.
    std::vector<SPlace> places(std::size_t(m_model->rowCount()));
    // For an item with a message, two explanation rows and another message, the places as (line,
    // part) are (0,0), (0,1), (0,2) and (1,0).
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const bool bPart = m_model->IsExplanationRow(row);
        const bool bFirst = row == m_model->FirstRow(m_model->ItemOfRow(row));
        const SPlace before = row > 0 ? places[std::size_t(row - 1)] : SPlace{0, -1, 0};
        places[std::size_t(row)] = {m_model->ItemOfRow(row), bFirst ? 0 : before.nLine + (bPart ? 0 : 1),
                                    bPart ? (bFirst ? 1 : before.nPart + 1) : 0};
    }
    const auto place = [&](int row) { return places[std::size_t(row)]; };
    std::vector<int> plainRows;
    // Finds the item's first plain row, steps on by the line number, then down through the
    // explanation parts. Place (0,2) lands on the second explanation row, or on the first if only
    // one is left now. The list of plain rows is built on the first call and kept, so this may run
    // only after Rewrap().
    const auto rowOf = [&](const SPlace& at) {
        if (plainRows.empty())
            for (int row = 0; row < m_model->rowCount(); ++row)
                if (!m_model->IsExplanationRow(row))
                    plainRows.push_back(row);
        const int first = m_model->FirstRow(at.item), last = m_model->LastRow(at.item);
        const auto itemStart = std::lower_bound(plainRows.begin(), plainRows.end(), first);
        const auto lineAt = std::min(itemStart + at.nLine, plainRows.end() - 1);
        int row = std::clamp(*lineAt, first, last);
        for (int nPart = 0; nPart < at.nPart && row < last && m_model->IsExplanationRow(row + 1); ++nPart)
            ++row;
        return row;
    };
    // The selection is of whole items.
    std::set<int> selected;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        selected.insert(m_model->ItemOfRow(index.row()));
    const QModelIndex current = currentIndex();
    const std::optional<SPlace> currentAt = current.isValid() ? std::optional(place(current.row())) : std::nullopt;
    const QModelIndex top = indexAt(QPoint(1, 1));
    const std::optional<SPlace> topAt = top.isValid() ? std::optional(place(top.row())) : std::nullopt;
    m_model->Rewrap();
    RemeasureAll();
    // NoUpdate moves the current row without touching the selection, which is restored separately
    // below.
    if (currentAt)
        selectionModel()->setCurrentIndex(m_model->index(rowOf(*currentAt), 0), QItemSelectionModel::NoUpdate);
    QItemSelection selection;
    for (const int item : selected)
        selection.select(m_model->index(m_model->FirstRow(item), 0), m_model->index(m_model->LastRow(item), 0));
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    // Scrolling comes last, when the rows and their size are final.
    if (topAt)
        scrollTo(m_model->index(rowOf(*topAt), 0), QAbstractItemView::PositionAtTop);
}

// Gives every row the same size: the widest line plus slack, and a height that fits both the font
// and the icon. It may be called freely, since the model ignores an unchanged size.
void COutputList::UpdateRowSize()
{
    const QFontMetrics metrics(font());
    // Room for the item frame and for shaping that differs from the summed widths.
    const int slack = 8 + metrics.averageCharWidth() + (m_bAnnotated ? kOutputToneIconSize + 6 : 0);
    const int height = std::max(metrics.height(), m_bAnnotated ? kOutputToneIconSize : 0) + 2;
    m_model->SetRowSize(QSize(m_widestLine + slack, height));
}

// Builds the menu from the first entry of the resource; if the resource is empty, the menu is
// empty too. Enabled states are settled here once, so a menu should be built just before it is
// shown.
std::unique_ptr<QMenu> COutputList::CreateContextMenu()
{
    const std::vector<SMenuItem>& resource = ResMenu(IDR_OUTPUT_POPUP);
    const SMenuItem* popup = resource.empty() ? nullptr : &resource.front();
    auto menu = std::make_unique<QMenu>(popup ? ToQString(popup->text) : QString(), this);
    if (!popup)
        return menu;
    const auto add = [&](UINT id, const QString& text) {
        QAction* action = menu->addAction(text);
        action->setData(id);
        // The action stays enabled unless OnUpdateCommand() returns true and a state has been set.
        CCmdUI ui(id, true);
        if (OnUpdateCommand(ui) && ui.m_enabled)
            action->setEnabled(*ui.m_enabled);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    };
    for (const SMenuItem& entry : popup->popup) {
        if (entry.IsSeparator())
            menu->addSeparator();
        else
            add(entry.nID, ToQString(entry.text));
    }
    // A list with explanations offers them to a copy too, after the menu's own items:
    // students paste errors into questions to their teachers.
    if (m_bAnnotated) {
        menu->addSeparator();
        if (const SCommand* copy = FindCommand(ID_EDIT_COPY_WITH_NOTES))
            add(copy->nID, ToQString(copy->menuText));
    }
    return menu;
}

void COutputList::contextMenuEvent(QContextMenuEvent* event)
{
    // A right-click on an item that is not selected makes it the selection, so that Copy
    // takes what was clicked.
    if (event->reason() == QContextMenuEvent::Mouse) {
        const QModelIndex hit = indexAt(event->pos());
        if (hit.isValid() && !selectionModel()->isSelected(hit))
            selectionModel()->setCurrentIndex(hit, QItemSelectionModel::ClearAndSelect);
    }
    setFocus(Qt::PopupFocusReason);
    // Built after the selection has been adjusted, so that the copy commands are enabled for the
    // item just clicked. exec() returns when the menu closes, and only then is the menu destroyed.
    const std::unique_ptr<QMenu> menu = CreateContextMenu();
    menu->exec(event->globalPos());
    event->accept();
}

// The copy key copies without explanations. Enter on a row that names no place goes on to the base
// class.
void COutputList::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid() &&
        GoToMessageOfRow(currentIndex().row())) {
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

// A new font makes the cached widths wrong, and a new palette the derived tone colours.
void COutputList::changeEvent(QEvent* event)
{
    QListView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        RemeasureAll();
    if (event->type() == QEvent::PaletteChange)
        UpdateToneColours();
}

// Looks up the parent chain for the nearest dock widget and does nothing when the list is not in
// one. Focus is given to the main window before hiding, as Qt would otherwise pass it to the next
// widget in the focus chain.
void COutputList::HidePane()
{
    QDockWidget* pane = nullptr;
    for (QWidget* w = parentWidget(); w && !pane; w = w->parentWidget())
        pane = qobject_cast<QDockWidget*>(w);
    if (!pane)
        return;
    if (auto* frame = qobject_cast<QMainWindow*>(pane->parentWidget()))
        frame->setFocus(Qt::OtherFocusReason);
    pane->hide();
}
