/*
 * Keeps each added text whole and describes its rows as start and length within it, so that a
 * row's string is cut out only when the view asks for it. Rows carry the index of their item and,
 * where there is one, of their note; explanation rows point into the note's text instead of the
 * item's. The items, first rows, rows and notes refer to each other by index, so they are changed
 * together, inside the insert or reset calls that tell the view.
 */
#include "frame/COutputListModel.h"

#include "frame/OutputToneIcons.h"

// Splits the text into rows before anything is announced, because beginInsertRows() needs the
// final count. "a\r\nb\n" gives rows (0,1) and (3,1) as start and length. Empty text still gives
// one empty row, so each item has a first and a last row.
void COutputListModel::AddItem(QString text)
{
    const int item = ItemCount();
    std::vector<SRow> rows;
    qsizetype begin = 0;
    for (;;) {
        const qsizetype lineBreak = text.indexOf(QLatin1Char('\n'), begin);
        const qsizetype end = lineBreak < 0 ? text.size() : lineBreak;
        qsizetype length = end - begin;
        if (length > 0 && text[end - 1] == QLatin1Char('\r'))
            --length;
        rows.push_back({item, begin, length});
        if (m_annotator) {
            SOutputLineNote note = m_annotator(text.mid(begin, length));
            // A note that says nothing is not stored, and the row keeps -1 as its note.
            if (note.tone != EOutputTone::Plain || !note.explanation.isEmpty() || note.line > 0) {
                const int index = int(m_notes.size());
                rows.back().tone = note.tone;
                rows.back().note = index;
                m_notes.push_back(std::move(note));
                if (!m_notes.back().explanation.isEmpty())
                    AddExplanationRows(rows, item, m_notes.back().tone, index);
            }
        }
        // A final line break ends the last line; it does not start an empty one.
        if (lineBreak < 0 || lineBreak == text.size() - 1)
            break;
        begin = lineBreak + 1;
    }
    // Once set, the flag stays until Clear(); it lets Rewrap() and the view's resizing skip lists
    // without explanations.
    for (const SRow& row : rows)
        m_bExplanations = m_bExplanations || row.bExplanation;
    const int first = rowCount();
    // The last row is inclusive, hence the - 1.
    beginInsertRows({}, first, first + int(rows.size()) - 1);
    m_items.push_back(std::move(text));
    m_firstRow.push_back(first);
    m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    endInsertRows();
}

// Each part gets the same note index as its message, which is how NoteOfRow() finds the message's
// place from an explanation row.
void COutputListModel::AddExplanationRows(std::vector<SRow>& rows, int item, EOutputTone tone, int note) const
{
    const QString& text = m_notes[size_t(note)].explanation;
    std::vector<std::pair<qsizetype, qsizetype>> parts;
    if (m_wrap)
        parts = m_wrap(text);
    if (parts.empty())
        parts.emplace_back(0, text.size());
    for (const auto& [begin, length] : parts)
        rows.push_back({item, begin, length, tone, true, note});
}

// Keeps the plain rows, drops the explanation rows and makes them anew from the notes. First rows
// are renumbered on the way: if an item's explanation shrinks from two rows to one, the next item
// moves from row 3 to row 2. Views lose their selection in the reset, so the caller has to restore
// it.
void COutputListModel::Rewrap()
{
    if (!m_bExplanations)
        return;
    beginResetModel();
    std::vector<SRow> rows;
    rows.reserve(m_rows.size());
    for (const SRow& row : m_rows) {
        if (row.bExplanation)
            continue;
        if (rows.empty() || rows.back().item != row.item)
            m_firstRow[size_t(row.item)] = int(rows.size());
        rows.push_back(row);
        if (row.note >= 0 && !m_notes[size_t(row.note)].explanation.isEmpty())
            AddExplanationRows(rows, row.item, row.tone, row.note);
    }
    m_rows = std::move(rows);
    endResetModel();
}

// The annotator, wrap rule, colours and row size stay in force for items added later.
void COutputListModel::Clear()
{
    beginResetModel();
    m_items.clear();
    m_firstRow.clear();
    m_rows.clear();
    m_notes.clear();
    m_bExplanations = false;
    endResetModel();
}

// With first rows 0 and 3 and five rows in all, item 0 ends at row 2 and item 1 at row 4.
int COutputListModel::LastRow(int item) const
{
    return item + 1 < ItemCount() ? FirstRow(item + 1) - 1 : rowCount() - 1;
}

int COutputListModel::rowCount(const QModelIndex& parent) const
{
    // A list has no child rows, so a valid parent has none.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant COutputListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::SizeHintRole)
        return m_rowSize.isValid() ? QVariant(m_rowSize) : QVariant();
    const SRow& row = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        // The width of this indent is counted in COutputList::ExplanationWidth(), so the two must
        // match.
        if (row.bExplanation)
            return QStringLiteral("    ") + m_notes[size_t(row.note)].explanation.mid(row.begin, row.length);
        return m_items[size_t(row.item)].mid(row.begin, row.length);
    case Qt::ForegroundRole: {
        const QColor colour = ColourOf(row);
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::DecorationRole:
        if (!m_bDecorated)
            return {};
        return OutputToneIcon(row.bExplanation ? EOutputTone::Plain : row.tone);
    default:
        return {};
    }
}

// The array is indexed by the tone's number, so a new tone needs a larger array. The entry for
// Plain is not set, which leaves plain rows in the view's own colour.
QColor COutputListModel::ColourOf(const SRow& row) const
{
    if (row.bExplanation)
        return m_explanationColour;
    return m_toneColour[int(row.tone)];
}

void COutputListModel::SetToneColours(QColor error, QColor warning, QColor note, QColor explanation)
{
    m_toneColour[int(EOutputTone::Error)] = error;
    m_toneColour[int(EOutputTone::Warning)] = warning;
    m_toneColour[int(EOutputTone::Note)] = note;
    m_explanationColour = explanation;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::ForegroundRole});
}

// The row must be in range. The pointer leads into the stored notes and holds only until the next
// AddItem() or Clear().
const SOutputLineNote* COutputListModel::NoteOfRow(int row) const
{
    const int note = m_rows[size_t(row)].note;
    return note < 0 ? nullptr : &m_notes[size_t(note)];
}

void COutputListModel::SetRowSize(QSize size)
{
    // The view calls this for every added item; returning here spares it a change signal over all
    // rows.
    if (size == m_rowSize)
        return;
    m_rowSize = size;
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::SizeHintRole});
}
