// The help while typing in the running program: live marks from a real tcc check of the
// unsaved text, the completion list and its keys, the signature tip, 格式化代码 with the
// real clang-format, and the quiet message for a missing helper.

#include "ShellFixture.h"

#include "app/CBriskView.h"
#include "app/CCodeAssist.h"
#include "app/CCompletionPopup.h"
#include "app/COutlinePane.h"
#include "host/CTextViewWidget.h"
#include "platform/CommandIds.h"
#include "res/AppCommandIds.h"
#include "support/QtWaitUntil.h"

#include <QImage>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>

namespace {

// Drives the running editor by keystrokes and commands and reads back the text, marks, completion
// list, tips and status bar. SetUp starts the program and then hands over the two helper names, so
// a fixture that wants other helpers changes them in its constructor. A typical test sets the
// text, places the caret with GoTo, types, and compares lines. Points are (column, line), both
// from 0. Checks and server answers arrive later, so they are waited for before anything is read.
class CodeAssistTest : public ShellTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Start());
        // Comes after Start because Assist() dereferences an object of the running program.
        Assist().SetHelperPrograms(m_languageServer, m_formatter);
    }

    CCodeAssist& Assist() { return *m_app->CodeAssist(); }
    CChildFrame& Child() { return *static_cast<CChildFrame*>(Frame().ActiveChild()); }
    CBriskView& View() { return *dynamic_cast<CBriskView*>(Child().View()); }
    CTextViewWidget& Host() { return *Child().ViewHost(); }
    CBriskDoc& Doc() { return *ActiveDoc(); }

    // Types as the keyboard does: each character through the view, as the host sends it.
    void Type(std::string_view text)
    {
        // Splits the text at UTF-8 character borders: a byte of the form 10xxxxxx belongs to the
        // character before it. A Chinese character of three bytes therefore goes to the view in
        // one call, while "co" makes two calls.
        for (size_t n = 0; n < text.size();) {
            size_t len = 1;
            while (n + len < text.size() && (static_cast<unsigned char>(text[n + len]) & 0xC0) == 0x80)
                ++len;
            View().OnCharText(text.substr(n, len));
            n += len;
        }
    }
    std::string Line(int n) { return std::string(View().LineView(n)); }
    std::string Text()
    {
        // Joins lines with a bare \n, whatever line ends the document uses. A text ending in \n
        // has an empty last line, so "int a=1;\n" counts as two lines and comes back unchanged.
        std::string text;
        for (int n = 0; n < View().LineTotal(); ++n)
            text += (n ? "\n" : "") + Line(n);
        return text;
    }
    void SetText(const char* text)
    {
        Edit(Doc(), WithCrLfText(text).c_str());
        Doc().m_textBuffer.OpenGroup(false); // what follows is undone on its own
    }
    static std::string WithCrLfText(std::string_view text)
    {
        // Turns each \n into \r\n and copies the rest as it is. Callers pass bare \n, since an
        // existing \r\n would become \r\r\n.
        std::string out;
        for (char c : text)
            out += c == '\n' ? std::string("\r\n") : std::string(1, c);
        return out;
    }
    // Runs the pause's check now and waits for its result.
    void CheckNow()
    {
        ASSERT_NE(Assist().Checker(), nullptr) << "tcc not found";
        // Calling OnPause directly avoids waiting for the typing pause to run out. The result has
        // to be there before TakeCheckResults, and only after that do the tests look at the marks.
        Assist().OnPause(Doc());
        ASSERT_TRUE(Assist().Checker()->WaitForResult(60000));
        Assist().TakeCheckResults();
    }
    QString Summary() { return Frame().statusBar()->findChild<QLabel*>(QStringLiteral("AssistSummary"))->text(); }

    // A path that does not exist keeps an installed clangd from changing what the plain fixture's
    // tests see.
    std::string m_languageServer = "/nonexistent/clangd";
    std::string m_formatter = "clang-format";
};

bool HasPixelOf(const QImage& image, QRect area, QRgb colour)
{
    // The area is clamped to the image, so pixel() is not asked for a point outside it, and an
    // area wholly outside gives false. QRect's bottom and right are inclusive, hence the <=. The
    // masks drop alpha and compare red, green and blue only.
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                return true;
    return false;
}

} // namespace

TEST_F(CodeAssistTest, AnUnsavedErrorIsMarkedUnderlinedSummedUpAndExplainedOnHover)
{
    SetText("int main(void)\n{\n    int x = 1；\n    return x;\n}\n");
    EXPECT_TRUE(Assist().PausePending(Doc())) << "an edit waits for the pause";
    CheckNow();

    const CDocumentAssist* assist = Assist().AssistOf(Doc());
    ASSERT_EQ(assist->Marks().size(), 1u);
    // A copy, because the next check empties the list while begin and end are still needed.
    const SAssistMark mark = assist->Marks()[0];
    EXPECT_EQ(mark.line, 2);
    EXPECT_EQ(Summary(), QStringLiteral("1 个错误"));
    const QString hover = Assist().MarkHoverText(View(), CPoint(mark.begin, mark.line));
    EXPECT_TRUE(hover.contains(QStringLiteral("错误"))) << hover.toStdString();
    EXPECT_FALSE(QString::fromStdString(mark.explanation).isEmpty());

    // The wavy line is drawn in the error's red under the marked character, and only there.
    Frame().resize(900, 600);
    Settle();
    const QImage shot = Host().viewport()->grab().toImage();
    const CPoint at = View().ClientPointOfChar(CPoint(mark.begin, mark.line));
    const int cy = View().LineHeight();
    // Looks at the lowest four pixels of the text line, two character widths wide, starting at the
    // marked character.
    EXPECT_TRUE(HasPixelOf(shot, QRect(at.x, at.y + cy - 4, View().CharWidth() * 2, 4), qRgb(228, 32, 32)));
    const CPoint clean = View().ClientPointOfChar(CPoint(0, 3));
    EXPECT_FALSE(HasPixelOf(shot, QRect(clean.x, clean.y, 400, cy), qRgb(228, 32, 32)));

    // The mark moves with a line inserted above it; fixing the error clears it.
    View().GoTo(CPoint(0, 0));
    Type("\r");
    EXPECT_EQ(assist->Marks()[0].line, 3);
    Doc().m_textBuffer.OpenGroup(false);
    // Only the line number moved from 2 to 3. The columns are those of the first check and still
    // frame the full-width semicolon.
    View().SelectRange(CPoint(mark.begin, 3), CPoint(mark.end, 3));
    View().ReplaceSelectionWith(";");
    CheckNow();
    EXPECT_TRUE(assist->Marks().empty());
    EXPECT_TRUE(Summary().isEmpty());
}

TEST_F(CodeAssistTest, WithoutTheServerTheListCompletesFromTheDocumentAndInsertsAsOneUndoStep)
{
    SetText("int counter = 0;\n");
    View().GoTo(CPoint(0, 1));
    Type("co");
    ASSERT_TRUE(Assist().Completion().IsOpen());
    EXPECT_TRUE(Assist().Popup()->isVisible());
    EXPECT_EQ(Assist().Completion().Visible().front().label, "counter");
    // Said once, quietly, on the status bar.
    EXPECT_TRUE(Frame().MessagePane()->text().contains(QStringLiteral("clangd")));

    // Typing filters; Esc closes; Enter with the list closed is the text's.
    Type("u");
    EXPECT_TRUE(Assist().Completion().IsOpen());
    QTest::keyClick(&Host(), Qt::Key_Escape);
    EXPECT_FALSE(Assist().Completion().IsOpen());
    EXPECT_FALSE(Assist().Popup()->isVisible());

    // Alt+/ opens the list by hand, after Esc closed it, with "cou" still before the caret.
    QTest::keyClick(&Host(), Qt::Key_Slash, Qt::AltModifier);
    ASSERT_TRUE(Assist().Completion().IsOpen());
    QTest::keyClick(&Host(), Qt::Key_Return);
    EXPECT_EQ(Line(1), "counter");
    // "counter" replaces "cou" and does not follow it, so the caret stands at column 7, the word's
    // length.
    EXPECT_EQ(View().Caret(), CPoint(7, 1));
    EXPECT_FALSE(Assist().Completion().IsOpen());
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(Line(1), "cou") << "one undo takes back the insertion only";

    // The same key accepted an entry above. Now the list is closed, so the two lines become three.
    QTest::keyClick(&Host(), Qt::Key_Return);
    EXPECT_EQ(View().LineTotal(), 3) << "Enter with no list breaks the line";
}

TEST_F(CodeAssistTest, ASnippetGoesInWithItsLinesAndTheCaretInside)
{
    SetText("int main(void)\n{\n    \n}\n");
    View().GoTo(CPoint(4, 2));
    Type("fo");
    ASSERT_TRUE(Assist().Completion().IsOpen());
    const auto& visible = Assist().Completion().Visible();
    const auto snippet = std::find_if(visible.begin(), visible.end(), [](const SCompletionItem& i) { return i.bSnippet; });
    ASSERT_NE(snippet, visible.end());
    // The first row is chosen when the list opens, so an entry at index n takes n presses of Down.
    for (int n = 0; n < snippet - visible.begin(); ++n)
        QTest::keyClick(&Host(), Qt::Key_Down);
    QTest::keyClick(&Host(), Qt::Key_Tab);
    EXPECT_EQ(Line(2).substr(0, 8), "    for ");
    EXPECT_GT(View().LineTotal(), 4);
    // Counted from the end: the last line is empty, the one before is main's brace, and the third
    // from last is the snippet's own closing brace, indented like the line it was typed on.
    EXPECT_EQ(Line(View().LineTotal() - 3), "    }") << Text();
    Run(ID_EDIT_UNDO);
    // The typed "fo" survives, as the insertion is an undo step of its own.
    EXPECT_EQ(Text(), "int main(void)\n{\n    fo\n}\n");
}

TEST_F(CodeAssistTest, AnOpenParenthesisShowsTheSignatureWithTheArgumentInBoldAndTheTrap)
{
    SetText("int main(void)\n{\n    int n;\n    \n}\n");
    View().GoTo(CPoint(4, 3));
    Type("scanf(");
    QString tip = Assist().SignatureTip();
    ASSERT_FALSE(tip.isEmpty());
    EXPECT_TRUE(tip.contains(QStringLiteral("<b>"))) << tip.toStdString();
    // The tip is rich text, so an ampersand appears in it escaped.
    EXPECT_TRUE(tip.contains(QStringLiteral("&amp;"))) << "the trap: scanf needs &";
    Type("\"%d\", ");
    tip = Assist().SignatureTip();
    // After the comma the bold part must start behind the word "format", which shows that the
    // highlight left the first parameter.
    const qsizetype bold = tip.indexOf(QStringLiteral("<b>"));
    EXPECT_TRUE(bold > tip.indexOf(QStringLiteral("format"))) << tip.toStdString();
    Type("&n)");
    EXPECT_TRUE(Assist().SignatureTip().isEmpty()) << "the call is closed";
}

TEST_F(CodeAssistTest, FormatCodeIsOneUndoStepAndKeepsTheCaretOnItsStatement)
{
    if (!std::filesystem::exists("/usr/bin/clang-format"))
        GTEST_SKIP() << "clang-format is not installed";
    const char* messy = "#include <stdio.h>\nint main(void){\nint x=1;\nif(x){printf(\"%d\\n\",x);}\nreturn 0;}\n";
    SetText(messy);
    View().GoTo(CPoint(4, 3)); // on "x)" of the if
    ASSERT_TRUE(Run(ID_FORMAT_CODE));
    EXPECT_EQ(Line(0), "#include <stdio.h>") << "unchanged lines stay";
    EXPECT_EQ(Line(1), "int main(void)");
    EXPECT_EQ(Line(2), "{");
    EXPECT_EQ(Line(3), "    int x = 1;");
    EXPECT_EQ(Line(4), "    if (x) {");
    EXPECT_EQ(View().Caret().y, 4);
    Run(ID_EDIT_UNDO);
    EXPECT_EQ(Text(), messy);
}

TEST_F(CodeAssistTest, FormattingOnlyTheSelectedLines)
{
    if (!std::filesystem::exists("/usr/bin/clang-format"))
        GTEST_SKIP() << "clang-format is not installed";
    SetText("int a=1;\nint b=2;\nint c=3;\n");
    View().SelectRange(CPoint(0, 1), CPoint(0, 2));
    Run(ID_FORMAT_CODE);
    EXPECT_EQ(Text(), "int a=1;\nint b = 2;\nint c=3;\n");
}

class CodeAssistWithoutFormatter : public CodeAssistTest {
protected:
    // Set in the constructor because the inherited SetUp reads the name, and GoogleTest constructs
    // the fixture before it calls SetUp.
    CodeAssistWithoutFormatter() { m_formatter = "/nonexistent/clang-format"; }
};

TEST_F(CodeAssistWithoutFormatter, FormatCodeSaysSoOnceAndLeavesTheText)
{
    SetText("int a=1;\n");
    Run(ID_FORMAT_CODE);
    EXPECT_EQ(Text(), "int a=1;\n");
    EXPECT_TRUE(Frame().MessagePane()->text().contains(QStringLiteral("clang-format")));
    // A missing formatter is told on the status bar only, without a dialog to interrupt the user.
    EXPECT_TRUE(m_dialogs.empty());
}

class CodeAssistWithServer : public CodeAssistTest {
protected:
    CodeAssistWithServer() { m_languageServer = "clangd"; }
    void SetUp() override
    {
        // Checked before the inherited SetUp, so a skipped test does not start the program at all.
        if (!std::filesystem::exists("/usr/bin/clangd"))
            GTEST_SKIP() << "clangd is not installed";
        CodeAssistTest::SetUp();
    }
    static bool HasLabel(const std::vector<SCompletionItem>& items, const char* label)
    {
        return std::any_of(items.begin(), items.end(), [&](const SCompletionItem& i) { return i.label == label; });
    }
};

TEST_F(CodeAssistWithServer, MembersAfterAnArrowInALineWithChineseTheDefinitionAndTheOutline)
{
    SetText("#include <stdio.h>\n"
            "struct point {\n    int x;\n    int yy;\n};\n"
            "int total;\n"
            "int main(void)\n{\n    struct point *p = 0;\n    total = 1;\n"
            "    printf(\"坐标\\t\"); \n}\n");
    // Columns count bytes here: the line is 24 bytes long, but only 20 units in UTF-16, the
    // language server protocol's default, as each of the two Chinese characters takes three bytes.
    // A column passed on unconverted would miss the place after the arrow.
    View().GoTo(CPoint(int(View().LineView(10).size()), 10));
    Type("p->");
    ASSERT_TRUE(Assist().Completion().IsOpen());
    // The list opens at once and the server's members come later, so the visible entries are read
    // anew on each round.
    ASSERT_TRUE(SpinUntil([&] { return HasLabel(Assist().Completion().Visible(), "yy"); }, 90000))
        << "the server's members arrive";
    const auto& members = Assist().Completion().Visible();
    EXPECT_FALSE(std::any_of(members.begin(), members.end(), [](const SCompletionItem& i) { return i.bSnippet; }))
        << "no snippets after ->";
    Type("y");
    ASSERT_EQ(Assist().Completion().Visible().front().label, "yy");
    QTest::keyClick(&Host(), Qt::Key_Tab);
    EXPECT_EQ(Line(10), "    printf(\"坐标\\t\"); p->yy");

    // F12 on a use goes to the definition, counted in the server's units on both ends.
    View().GoTo(CPoint(6, 9));
    ASSERT_TRUE(Run(ID_GO_TO_DEFINITION));
    ASSERT_TRUE(SpinUntil([&] { return View().Caret().y == 5; }, 60000));
    EXPECT_EQ(View().Caret(), CPoint(4, 5));

    auto* outline = Frame().findChild<COutlinePane*>();
    outline->raise();
    Settle();
    Assist().RefreshOutline();
    ASSERT_TRUE(SpinUntil([&] { return outline->Items().size() >= 3; }, 60000));
    std::vector<std::string> names;
    for (const SOutlineItem& item : outline->Items())
        names.push_back(item.name);
    // The names come in document order, and the fields x and yy are not items of their own.
    EXPECT_EQ(names, (std::vector<std::string>{"point", "total", "main"}));
    // A click goes there.
    outline->Tree()->itemClicked(outline->Tree()->topLevelItem(2), 0);
    EXPECT_EQ(View().Caret().y, 6);
}

TEST_F(CodeAssistTest, PastTheSizeLimitTheLiveFeaturesStopWithANote)
{
    std::string big;
    // Each line has 22 characters and a two-byte break, so breaks are a twelfth of the text. A
    // fifth more than the limit still leaves about 1.1 times the limit without them.
    while (big.size() <= kAssistTextLimit + kAssistTextLimit / 5) // line breaks do not count
        big += "int counter_value = 1;\r\n";
    Edit(Doc(), big.c_str());
    EXPECT_TRUE(Frame().MessagePane()->text().contains(QStringLiteral("MB"))) << "said on the status bar";
    EXPECT_FALSE(Assist().PausePending(Doc())) << "no check waits";
    View().GoTo(CPoint(0, 0));
    // The same two letters open the list in a small document.
    Type("co");
    EXPECT_FALSE(Assist().Completion().IsOpen()) << "the list does not open by itself";
}
