#pragma once

#include "frame/COutputListModel.h"
#include "platform/CClipboard.h"
#include "platform/CCmdTarget.h"

#include <QListView>

#include <memory>
#include <vector>

class QMenu;

// One list of the output pane. An item is one piece of text as it was added, line breaks
// included (a compiler's whole output is one item); it is shown with all its lines, one row
// each, and selected, copied and cleared as a whole. Rows are laid out uniformly and only
// the rows in view are drawn, so megabytes of output stay quick.
//
// Commands of its context menu: ID_EDIT_COPY copies the selected items, ID_EDIT_CLEAR
// empties the list, ID_VIEW_OUTPUTWND hides the pane that holds the list.
class COutputList : public QListView, public CCmdTarget {
    Q_OBJECT
public:
    // clipboard: where Copy puts the text; null means the system clipboard.
    explicit COutputList(QWidget* parent = nullptr, CClipboard* clipboard = nullptr);
    ~COutputList() override;

    // Appends text (UTF-8) as one item at the end.
    void AddItem(std::string_view text);
    void AddItem(const QString& text);
    void Clear();

    int ItemCount() const;
    int count() const { return ItemCount(); } // as a list widget would say it
    QStringList ItemTexts() const;
    // The rows an item takes: one per line.
    int ItemLineCount(int item) const;
    bool IsItemSelected(int item) const;
    void SelectItem(int item, bool select = true);
    // The item shown at a point of the viewport; -1 for none.
    int ItemAt(const QPoint& pos) const;

    // Copy: the selected items in list order, joined by line breaks; the clipboard keeps its
    // text when nothing is selected.
    // bWithNotes: the explanation rows under the messages come along (students paste
    // errors with them into questions to their teachers).
    void CopySelection(bool bWithNotes = false);
    QString SelectedText(bool bWithNotes = false) const;

    // Menu 182's pop-up "弹出项": each action's data() holds its command id and triggering
    // it runs the command on this list. The caller owns the menu.
    std::unique_ptr<QMenu> CreateContextMenu();

    void SetClipboard(CClipboard* clipboard) { m_clipboard = clipboard; }

    // Gives the lines of items added from now on a tone (colour and icon) and an explanation
    // row, as the annotator says.
    void SetAnnotator(OutputLineAnnotator annotator);
    // Called when a line that names a place is double-clicked or Enter is pressed on it (or
    // on its explanation): the file as the line names it and the line counting from 1.
    std::function<void(const QString& file, int line)> onGoToMessage;
    // Goes to the place that a row names; false when it names none.
    bool GoToMessageOfRow(int row);

    const COutputListModel& Model() const { return *m_model; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void HidePane();
    int MeasureLines(const QString& text);
    void RemeasureAll();
    void UpdateRowSize();
    void UpdateToneColours();
    // Explanation rows break to the width of the list, so that they read without scrolling.
    std::vector<std::pair<qsizetype, qsizetype>> WrapExplanation(const QString& text) const;
    int ExplanationWidth() const;

    COutputListModel* m_model;
    CClipboard* m_clipboard;
    std::unique_ptr<CClipboard> m_systemClipboard;
    // Character widths of the current font, filled on demand: measuring text a character
    // at a time from this table is far cheaper than shaping megabytes of it.
    std::vector<int> m_charWidth;
    int m_widestLine = 0;
    bool m_bAnnotated = false;
    int m_wrapWidth = 0; // the explanation width the rows were broken for
};
