// The Compile list's messages: tones, explanation rows, and going to a message's line.
#include "ShellFixture.h"

#include "buffer/CCrystalTextBuffer.h"
#include "compile/CBuildCommands.h"
#include "compile/CExecutableSearch.h"
#include "editor/CCrystalTextView.h"
#include "frame/COutputList.h"
#include "frame/COutputWnd.h"
#include "res/AppCommandIds.h"
#include "support/QtWaitUntil.h"

#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>

namespace {

class CompilerMessagesUi : public ShellTest {
protected:
    void SetUp() override
    {
        if (CExecutableSearch::FindOnPath("tcc", SBuildEnvironment::Current().searchPath).empty())
            GTEST_SKIP() << "tcc is not installed";
    }
    COutputList& List() { return *Frame().OutputPane().CompileList(); }
    void CompileActive()
    {
        ASSERT_TRUE(Run(ID_COMPILE));
        ASSERT_TRUE(SpinUntil([&] { return !m_app->BuildCommands()->IsCompiling(); }));
    }
    // The first row whose text holds part.
    int RowWith(const QString& part)
    {
        const COutputListModel& model = List().Model();
        for (int row = 0; row < model.rowCount(); ++row)
            if (model.data(model.index(row), Qt::DisplayRole).toString().contains(part))
                return row;
        return -1;
    }
    CCrystalTextView& ActiveView()
    {
        return *static_cast<CChildFrame*>(Frame().ActiveChild())->View();
    }
};

} // namespace

TEST_F(CompilerMessagesUi, MessagesAreTonedExplainedAndLeadToTheLineOfAFileNotYetOpen)
{
    QDir().mkpath(m_dir.filePath(QStringLiteral("inc")));
    const std::string header = WriteFile(QStringLiteral("inc/shapes.h"), "int area(int w);\nvoid f(void) { zz = 1; }\n");
    const std::string main = WriteFile(QStringLiteral("main.c"),
                                       "#include \"inc/shapes.h\"\nint main(void)\n{\n    return 0;\n}\n");
    ASSERT_TRUE(Start({QString::fromStdString(main)}));
    Frame().show();
    CompileActive();
    // The list's last resize re-wraps the explanations into rows, which starts the rows over.
    Settle();

    const COutputListModel& model = List().Model();
    const int included = RowWith(QStringLiteral("In file included from ./main.c:1:"));
    const int error = RowWith(QStringLiteral("./inc/shapes.h:2: error:"));
    ASSERT_GE(included, 0);
    ASSERT_GE(error, 0);
    EXPECT_EQ(model.ToneOfRow(included), EOutputTone::Note);
    EXPECT_EQ(model.ToneOfRow(error), EOutputTone::Error);
    // The explanation is the next row, muted, and not part of the item's text.
    ASSERT_TRUE(model.IsExplanationRow(error + 1));
    const QString explanation = model.data(model.index(error + 1), Qt::DisplayRole).toString();
    EXPECT_FALSE(explanation.trimmed().isEmpty());
    EXPECT_NE(model.data(model.index(error + 1), Qt::ForegroundRole).value<QColor>(),
              model.data(model.index(error), Qt::ForegroundRole).value<QColor>());
    List().SelectItem(model.ItemOfRow(error));
    EXPECT_FALSE(List().SelectedText().contains(explanation.trimmed()));
    EXPECT_TRUE(List().SelectedText().contains(QStringLiteral("./inc/shapes.h:2: error:")));
    // The second copy takes the explanations along, each under its message.
    const QString withNotes = List().SelectedText(true);
    EXPECT_TRUE(withNotes.contains(QStringLiteral("./inc/shapes.h:2: error: 'zz' undeclared\n") + explanation)) << withNotes.toStdString();
    EXPECT_TRUE(List().OnCommand(ID_EDIT_COPY_WITH_NOTES));
    // It is offered after the list's own menu, which stays as it is.
    {
        const std::unique_ptr<QMenu> menu = List().CreateContextMenu();
        const QList<QAction*> actions = menu->actions();
        ASSERT_GE(actions.size(), 2);
        EXPECT_EQ(actions.back()->data().toUInt(), ID_EDIT_COPY_WITH_NOTES);
        EXPECT_TRUE(actions.back()->isEnabled());
        EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
        EXPECT_EQ(actions.front()->data().toUInt(), ID_EDIT_COPY);
    }

    // Double-click on the explanation row: the header opens, its line 1 (tcc's 2) selected
    // and marked in the margin.
    List().scrollTo(model.index(error + 1));
    const QPoint at = List().visualRect(model.index(error + 1)).center();
    QMouseEvent click(QEvent::MouseButtonDblClick, at, List().viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(List().viewport(), &click);
    Settle();
    ASSERT_NE(ActiveDoc(), nullptr);
    EXPECT_EQ(ActiveDoc()->GetPathName(), QFileInfo(QString::fromStdString(header)).canonicalFilePath().toStdString());
    CCrystalTextView& view = ActiveView();
    EXPECT_EQ(view.Caret(), CPoint(0, 1));
    EXPECT_EQ(view.SelFrom(), CPoint(24, 1));
    EXPECT_EQ(view.GetBuffer()->LineWithFlag(LINE_COMPILE_MESSAGE), 1);

    // Enter on the "included from" line goes back to main.c, line 0; the header keeps its mark
    // until the header itself is compiled.
    List().setCurrentIndex(model.index(included));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&List(), &enter);
    Settle();
    EXPECT_EQ(ActiveDoc()->GetPathName(), QFileInfo(QString::fromStdString(main)).canonicalFilePath().toStdString());
    EXPECT_EQ(ActiveView().Caret(), CPoint(0, 0));
    EXPECT_EQ(view.GetBuffer()->LineWithFlag(LINE_COMPILE_MESSAGE), 1);

    // A modified document compiles as saved, and the status bar says so.
    Edit(*ActiveDoc(), "x");
    CompileActive();
    EXPECT_EQ(Frame().statusBar()->currentMessage(),
              QString::fromUtf8(CBuildCommands::kUnsavedNotice));
    EXPECT_EQ(ActiveView().GetBuffer()->LineWithFlag(LINE_COMPILE_MESSAGE), -1);
}

TEST_F(CompilerMessagesUi, LinesWithoutAPlaceStayWhereTheyAre)
{
    const std::string main = WriteFile(QStringLiteral("main.c"), "int helper(int);\nint main(void) { return helper(1); }\n");
    ASSERT_TRUE(Start({QString::fromStdString(main)}));
    CompileActive();
    const int link = RowWith(QStringLiteral("tcc: error: undefined symbol 'helper'"));
    ASSERT_GE(link, 0);
    EXPECT_EQ(List().Model().ToneOfRow(link), EOutputTone::Error);
    EXPECT_TRUE(List().Model().IsExplanationRow(link + 1));
    EXPECT_FALSE(List().GoToMessageOfRow(link));
    EXPECT_FALSE(List().GoToMessageOfRow(RowWith(QStringLiteral("编译结果："))));
}

TEST_F(CompilerMessagesUi, OurOwnWarningsAreListedAndLeadToTheirLine)
{
    const std::string main = WriteFile(QStringLiteral("main.c"),
                                       "int main(void)\n{\n    int a = 0;\n    if (a = 1)\n        return 1;\n    return 0;\n}\n");
    ASSERT_TRUE(Start({QString::fromStdString(main)}));
    Frame().show();
    CompileActive();
    const int hint = RowWith(QStringLiteral("./main.c:4: Tarn C 提示: "));
    ASSERT_GE(hint, 0);
    EXPECT_EQ(List().Model().ToneOfRow(hint), EOutputTone::Warning);
    // tcc itself said nothing: the compile succeeded.
    EXPECT_GE(RowWith(QStringLiteral("成功 1 个")), 0);
    ASSERT_TRUE(List().GoToMessageOfRow(hint));
    Settle();
    EXPECT_EQ(ActiveView().Caret(), CPoint(0, 3));
}
