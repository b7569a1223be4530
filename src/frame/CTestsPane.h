#pragma once

#include <QDockWidget>

#include <functional>

class CCaseSheet;
class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QTreeWidget;

// The 测试 pane (object name "TestsPane"): the active document's test cases with their
// verdicts, the input and the expected output of the selected case side by side, and for a
// wrong answer the difference. It edits the sheet it is given and says so through onChanged;
// running, stopping and the folders are the owner's (the callbacks).
class CTestsPane : public QDockWidget {
    Q_OBJECT
public:
    explicit CTestsPane(QWidget* parent = nullptr);
    ~CTestsPane() override;

    // The cases shown (null: no document). The sheet outlives its showing.
    void SetSheet(CCaseSheet* sheet);
    CCaseSheet* Sheet() const { return m_sheet; }
    // The list and the boxes read the sheet again (after a load or an import).
    void Refresh();
    // One case's result arrived.
    void ShowResult(int index);
    // While a run goes the cases cannot be edited and 停止 is offered.
    void SetRunning(bool running);
    // A line under the list: a problem with the files, the run's summary.
    void SetStatus(const QString& text);
    QString Status() const;
    void SetCompanionChecked(bool on);

    int CurrentCase() const;
    void SelectCase(int index);

    std::function<void()> onChanged;   // an edit changed the sheet
    std::function<void()> onRun;
    std::function<void()> onStop;
    std::function<void()> onImport;
    std::function<void()> onExport;
    std::function<void(bool)> onCompanionToggled;

    // The parts, for the owner and for tests.
    QTreeWidget* List() const { return m_list; }
    QPlainTextEdit* InputBox() const { return m_input; }
    QPlainTextEdit* ExpectedBox() const { return m_expected; }
    QTabWidget* Pages() const { return m_pages; }
    QWidget* DifferencePage() const { return m_diffPage; }
    QLabel* DifferenceSentence() const { return m_sentence; }
    QPlainTextEdit* DifferenceExpected() const { return m_diffExpected; }
    QPlainTextEdit* DifferenceActual() const { return m_diffActual; }
    QSpinBox* TimeLimitBox() const { return m_timeLimit; }
    QSpinBox* MemoryLimitBox() const { return m_memoryLimit; }
    QCheckBox* ExactBox() const { return m_exact; }
    QCheckBox* CompanionBox() const { return m_companion; }
    QAction* Action(const QString& objectName) const;

    // Texts longer than this are shown, not edited (and never written back).
    static constexpr qsizetype kEditableBytes = 1 << 20;

private:
    void AddCase();
    void DuplicateCase();
    void DeleteCase();
    void MoveCase(int delta);
    void LoadBoxes();
    void BoxEdited(bool input);
    void LimitsEdited();
    void ShowDifference(int index);
    void FillRow(int index);
    void UpdateActions();
    void Changed();

    CCaseSheet* m_sheet = nullptr;
    bool m_running = false;
    bool m_loading = false;
    QToolBar* m_toolbar;
    QTreeWidget* m_list;
    QLabel* m_status;
    QTabWidget* m_pages;
    QPlainTextEdit* m_input;
    QPlainTextEdit* m_expected;
    QLabel* m_inputNote;
    QLabel* m_expectedNote;
    QWidget* m_diffPage;
    QLabel* m_sentence;
    QPlainTextEdit* m_diffExpected;
    QPlainTextEdit* m_diffActual;
    QSpinBox* m_timeLimit;
    QSpinBox* m_memoryLimit;
    QCheckBox* m_exact;
    QCheckBox* m_companion;
};
