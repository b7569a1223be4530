#pragma once

#include "compile/CBuildOutput.h"

#include <QDockWidget>

class COutputList;
class QTabWidget;

// The output pane: a dock widget (caption "输出", object name "OutputPane" for the saved
// layout) holding a tab widget with the Compile ("编译"), Run ("调试") and About ("关于")
// lists. The main frame docks it at the bottom and reports builds into it.
class COutputWnd : public QDockWidget, public CBuildOutput {
    Q_OBJECT
public:
    explicit COutputWnd(QWidget* parent = nullptr);
    ~COutputWnd() override;

    void ClearCompileList() override;
    void AddCompileLine(std::string_view text) override;
    void AddRunLine(std::string_view text) override;
    void ShowCompileList() override;
    void ShowRunList() override;
    // On the status bar of the main window that holds the pane.
    void ShowBuildNotice(std::string_view text) override;

    // Gives the three lists the application's regular font again (after a look change).
    void ApplyListFont();

    // The pane's height when its lists show nRows rows (with room for a horizontal scroll bar).
    int HeightForRows(int nRows) const;

    QTabWidget* Tabs() const { return m_tabs; }
    COutputList* CompileList() const { return m_compileList; }
    COutputList* RunList() const { return m_runList; }
    COutputList* AboutList() const { return m_aboutList; }

private:
    QTabWidget* m_tabs;
    COutputList* m_compileList;
    COutputList* m_runList;
    COutputList* m_aboutList;
};
