#pragma once

// The debugger's docking panes: 变量 (the selected frame's variables, members opened on
// demand, an array drawn as cells), 监视 (the user's expressions) and 调用栈 (the frames).
// They show what the debug core holds and pass the user's actions back through callbacks;
// the rules stay in the core.

#include "debug/ArrayPicture.h"
#include "debug/CDebugSession.h"
#include "debug/CVariableTree.h"
#include "debug/CWatchList.h"

#include <QDockWidget>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QTreeWidget;
class QTreeWidgetItem;
class CArrayPictureView;

class CVariablesPane : public QDockWidget {
    Q_OBJECT
public:
    explicit CVariablesPane(QWidget* parent = nullptr);

    // Shows the tree (null: nothing, the session has ended).
    void Show(const CVariableTree* tree);
    // The array picture under the tree: cells, the array's name and length (empty: none).
    void ShowPicture(const std::string& title, const std::vector<SArrayCell>& cells);
    QTreeWidget* Tree() const { return m_tree; }
    CArrayPictureView* Picture() const { return m_picture; }

    std::function<void(const std::string& expression)> onExpand;
    std::function<void(const std::string& expression)> onCollapse;
    // A value the user typed for a variable.
    std::function<void(const std::string& expression, const std::string& value)> onEdit;
    // The user asked to see this array as a picture.
    std::function<void(const std::string& expression)> onPicture;

private:
    void Fill(QTreeWidgetItem* parent, const std::vector<CVariableTree::SNode>& nodes);

    QTreeWidget* m_tree;
    CArrayPictureView* m_picture;
    bool m_filling = false;
};

class CWatchPane : public QDockWidget {
    Q_OBJECT
public:
    explicit CWatchPane(QWidget* parent = nullptr);

    void Show(const std::vector<CWatchList::SWatch>& items);
    QTreeWidget* List() const { return m_list; }
    QLineEdit* Entry() const { return m_entry; }

    std::function<void(const std::string& expression)> onAdd;
    std::function<void(std::size_t index)> onRemove;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidget* m_list;
    QLineEdit* m_entry;
};

class CCallStackPane : public QDockWidget {
    Q_OBJECT
public:
    explicit CCallStackPane(QWidget* parent = nullptr);

    void Show(const std::vector<SDebugFrame>& frames, int selected);
    QListWidget* List() const { return m_list; }

    std::function<void(int level)> onSelect;

private:
    QListWidget* m_list;
    bool m_filling = false;
};

// A row of cells with their indices under them and the names of the index variables over
// the cells they mark.
class CArrayPictureView : public QWidget {
    Q_OBJECT
public:
    explicit CArrayPictureView(QWidget* parent = nullptr);
    void SetCells(const QString& title, const std::vector<SArrayCell>& cells);
    const std::vector<SArrayCell>& Cells() const { return m_cells; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int CellWidth() const;

    QString m_title;
    std::vector<SArrayCell> m_cells;
};
