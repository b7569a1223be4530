#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QSize>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// How a line of output reads: a message of some weight, or plain text.
enum class EOutputTone { Plain, Error, Warning, Note };

// What an annotator says about one line: its tone, an explanation shown under it as a row
// of its own, and the place in a file that it names (line counting from 1, 0 for none).
struct SOutputLineNote {
    EOutputTone tone = EOutputTone::Plain;
    QString explanation;
    QString file;
    int line = 0;
};
using OutputLineAnnotator = std::function<SOutputLineNote(const QString& line)>;

// The rows behind an output list. An item is one piece of text as it was added; each of its
// lines is one row, so a list of megabytes is laid out and drawn a line at a time. With an
// annotator, each line gets a tone and may get an explanation row under it, which belongs
// to the same item but is not part of its text.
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

    // Annotates the lines of items added from now on; an empty function: plain rows.
    void SetAnnotator(OutputLineAnnotator annotator) { m_annotator = std::move(annotator); }
    // Text colours of the tones and of explanation rows; invalid: the view's own.
    void SetToneColours(QColor error, QColor warning, QColor note, QColor explanation);

    // Rows carry their tone's icon (blank for plain rows and explanations, so text aligns).
    void SetDecorated(bool decorated) { m_bDecorated = decorated; }

    // How an explanation breaks into rows: the start and length of each row's part. None set,
    // or an empty answer: one row. Rewrap() applies a changed rule to the rows there are.
    using ExplanationWrap = std::function<std::vector<std::pair<qsizetype, qsizetype>>(const QString&)>;
    void SetExplanationWrap(ExplanationWrap wrap) { m_wrap = std::move(wrap); }
    void Rewrap();
    bool HasExplanations() const { return m_bExplanations; }

    bool IsExplanationRow(int row) const { return m_rows[size_t(row)].bExplanation; }
    EOutputTone ToneOfRow(int row) const { return m_rows[size_t(row)].tone; }
    // The note of a row (of the message line for its explanation row); null for none.
    const SOutputLineNote* NoteOfRow(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct SRow {
        int item;
        qsizetype begin;
        qsizetype length; // without the line break
        EOutputTone tone = EOutputTone::Plain;
        bool bExplanation = false;
        int note = -1; // index into m_notes
    };
    QColor ColourOf(const SRow& row) const;
    // Appends the rows of one explanation (begin and length then index the explanation).
    void AddExplanationRows(std::vector<SRow>& rows, int item, EOutputTone tone, int note) const;

    std::vector<QString> m_items;
    std::vector<SOutputLineNote> m_notes;
    OutputLineAnnotator m_annotator;
    ExplanationWrap m_wrap;
    bool m_bExplanations = false;
    QColor m_toneColour[4];
    QColor m_explanationColour;
    bool m_bDecorated = false;
    std::vector<int> m_firstRow;
    std::vector<SRow> m_rows;
    QSize m_rowSize;
};
