#pragma once

#include "assist/LspProtocol.h"

#include <QDockWidget>

#include <functional>
#include <vector>

class QToolButton;
class QTreeWidget;

// 程序结构: the active document's functions, global variables, structs, enums and macros, in
// file order or sorted by name; a click goes to the definition. A tab beside the class and
// file views; its content comes from the help while typing.
class COutlinePane : public QDockWidget {
    Q_OBJECT
public:
    explicit COutlinePane(QWidget* parent);

    void SetItems(std::vector<SOutlineItem> items);
    // A note instead of items (no server, a file too big).
    void SetNote(const QString& note);
    const std::vector<SOutlineItem>& Items() const { return m_items; }
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    QTreeWidget* Tree() const { return m_tree; }

    // Called with the item chosen (clicked, or Enter).
    std::function<void(const SOutlineItem&)> onChosen;

private:
    void Fill();

    QTreeWidget* m_tree = nullptr;
    QToolButton* m_sortButton = nullptr;
    std::vector<SOutlineItem> m_items;
    bool m_sorted = false;
};
