// The variables pane's tree and the arrays-as-pictures window, against a scripted gdb.
#include "debug/ArrayPicture.h"
#include "debug/CVariableTree.h"
#include "debug/CWatchList.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ArrayPicture, WindowHoldsTheMarkedCells)
{
    // The expected starts fit a lead of a quarter of the spare cells, rounded down. One mark
    // leaves 19 of 20 cells spare, so the window starts 4 before it; marks 500000 and 500010 take
    // up 11 cells, leaving 9 spare and a lead of 2. The end clamp gives 1000000 - 20 = 999980.
    struct SCase {
        long long length;
        std::vector<long long> marks;
        int maxCells;
        long long first, count;
    } cases[] = {
        {5, {2}, 20, 0, 5},                       // fits: all of it
        {1000000, {}, 20, 0, 20},                 // nothing marked: the start
        {1000000, {500000}, 20, 499996, 20},      // a quarter of the window before the mark
        {1000000, {500000, 500010}, 20, 499998, 20},
        {1000000, {999999}, 20, 999980, 20},      // clamped at the end
        {1000000, {3}, 20, 0, 20},                // clamped at the start
        {1000000, {-1, 7000000}, 20, 0, 20},      // marks outside the array are ignored
        {1000000, {10, 900000}, 20, 5, 20},       // spread wider than the window: the first
    };
    for (const auto& c : cases) {
        const SArrayWindow w = ArrayWindowFor(c.length, c.marks, c.maxCells);
        EXPECT_EQ(w.first, c.first) << c.length << " " << c.marks.size();
        EXPECT_EQ(w.count, c.count);
    }
}

TEST(ArrayPicture, CellsAreMarkedByTheVariablesThatIndexThem)
{
    // The window covers indexes 10 to 13, so i and j share the second cell and k marks the last
    // one. n is 4, outside the window, and must mark nothing.
    const auto cells = ArrayCells({10, 4}, {"7", "8", "9", "10"}, {{"i", 11}, {"j", 11}, {"n", 4}, {"k", 13}});
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].index, 10);
    EXPECT_TRUE(cells[0].marks.empty());
    EXPECT_EQ(cells[1].marks, (std::vector<std::string>{"i", "j"}));
    EXPECT_EQ(cells[3].value, "10");
    EXPECT_EQ(cells[3].marks, std::vector<std::string>{"k"});
}

// Only the variables that index the array in the program mark its cells: a sum that happens
// to hold 4 is no index.
TEST(ArrayPicture, TheNamesThatIndexAnArrayComeFromItsSubscripts)
{
    // Names are gathered from every subscript of a, nested ones included: a[b[k]] yields both b
    // and k. The name must match whole, so ab[m] and ba[p] give nothing, and subscripts inside
    // comments and string literals are skipped. The literal sizes in the declarations yield no
    // name.
    const struct {
        const char* source;
        std::set<std::string> names;
    } cases[] = {
        {"int a[5]; int sum = 0; for (int i = 0; i < 5; i++) sum += a[i];", {"i"}},
        {"x = a [n - 1 - j] + a[b[k]] + ab[m] + ba[p];", {"n", "j", "b", "k"}},
        {"// a[c]\n/* a[d] */ s = \"a[e]\"; c = 'a'; a[f] = 0;", {"f"}},
        {"int a[10]; p = a;", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(SubscriptNames(c.source, "a"), c.names);
    }
}

TEST(ArrayPicture, OnlyOneDimensionalArraysOfNumbersOrCharacters)
{
    // The decision is made from the type's text alone: one pair of brackets after a number or
    // character type. A second dimension, a struct element or a pointer rules the type out.
    EXPECT_TRUE(IsPicturableArray("int[10]"));
    EXPECT_TRUE(IsPicturableArray("char[16]"));
    EXPECT_TRUE(IsPicturableArray("double[3]"));
    EXPECT_FALSE(IsPicturableArray("int[3][4]"));
    EXPECT_FALSE(IsPicturableArray("struct P[3]"));
    EXPECT_FALSE(IsPicturableArray("int *"));
    EXPECT_TRUE(IsIndexType("int"));
    EXPECT_FALSE(IsIndexType("double"));
}

// Stands in for the gdb process: it starts nothing and keeps each line the session sends. The
// tests read the commands from there and feed the replies to the session themselves, which lets
// them choose the order and the moment of every answer.
class CScriptedDebugger : public CDebuggerProcess {
public:
    bool Start(const SDebuggerLaunch&, std::string&) override { return running = true; }
    void Send(std::string_view line) override { sent.emplace_back(line); }
    void KillProgram(int) override {}
    void End() override { running = false; }
    bool IsRunning() const override { return running; }
    // A sent line is a decimal token directly followed by the command, such as "12-var-create
    // ...", which gives 12. The search runs from the newest line back, so a repeated command
    // yields its latest token; -1 means it was not sent.
    long Token(const std::string& command) const
    {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            const auto digits = it->find_first_not_of("0123456789");
            if (it->compare(digits, command.size(), command) == 0)
                return std::stol(it->substr(0, digits));
        }
        return -1;
    }
    // Counts over everything sent since the fixture was built, so an expectation after a later
    // stop includes the commands of the earlier ones.
    int Count(const std::string& command) const
    {
        int n = 0;
        for (const auto& line : sent)
            n += line.find(command) != std::string::npos;
        return n;
    }
    bool running = false;
    std::vector<std::string> sent;
};

class VariableTree : public testing::Test {
protected:
    void SetUp() override
    {
        SDebugStart start;
        start.sourcePath = "/t.c";
        std::string error;
        ASSERT_TRUE(session.Start(start, error));
    }
    // Replies to the latest matching command by putting its token before the record. The command
    // must have been sent already; otherwise the assertion ends this helper and no line reaches
    // the session.
    void Answer(const std::string& command, const std::string& record)
    {
        const long token = gdb.Token(command);
        ASSERT_GE(token, 0) << command;
        session.OnLine(std::to_string(token) + record);
    }
    // Plays a whole stop in gdb's order: the stop record, then the frames, then the variables. The
    // tree is refreshed by hand, and last, so that it sees the variables just answered. The array
    // comes without a value, as its members have to be fetched separately.
    void Stop(const std::string& sumValue)
    {
        session.OnLine(R"(*stopped,reason="end-stepping-range",thread-id="1")");
        Answer("-stack-list-frames",
               R"(^done,stack=[frame={level="0",func="main",file="t.c",fullname="/t.c",line="5"}])");
        Answer("-stack-list-variables", R"(^done,variables=[{name="sum",type="int",value=")" + sumValue
                                            + R"("},{name="a",type="int[10]"}])");
        tree.Refresh();
    }
    // The create reply has to come first, because the children are listed only once gdb has named
    // the variable object.
    void AnswerMembers(const std::string& first)
    {
        Answer("-var-create", R"(^done,name="var1",numchild="10",type="int[10]")");
        Answer("-var-list-children", R"(^done,numchild="2",children=[child={name="var1.0",exp="0",numchild="0",value=")"
                                         + first + R"(",type="int"},child={name="var1.1",exp="1",numchild="0",value="2",type="int"}])");
    }

    // The order of these three matters: the session is built on the debugger and the tree on the
    // session, and they are destroyed in reverse.
    CScriptedDebugger gdb;
    CDebugSession session{gdb};
    CVariableTree tree{session};
};

TEST_F(VariableTree, MembersOfAnOpenedArrayAreFetchedAtEachStopAndMarkedWhenChanged)
{
    Stop("0");
    ASSERT_EQ(tree.Roots().size(), 2u);
    EXPECT_EQ(gdb.Count("-var-create"), 0); // closed: nothing fetched
    tree.Expand("a");
    // The listing needs the name from the create reply, so it cannot have been sent yet.
    EXPECT_TRUE(gdb.Token("-var-list-children") < 0);
    AnswerMembers("1");
    // The variable object is deleted as soon as its members are in, so none is left behind in gdb
    // between stops.
    EXPECT_NE(gdb.sent.back().find("-var-delete"), std::string::npos);
    const CVariableTree::SNode* a = tree.Find("a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->children.size(), 2u);
    // A member's expression is built from its parent's, in parentheses, so that it can be
    // evaluated or opened in its own right.
    EXPECT_EQ(a->children[0].var.expression, "(a)[0]");
    EXPECT_FALSE(a->children[0].var.changed);
    EXPECT_NE(gdb.sent[gdb.sent.size() - 2].find(" 0 100"), std::string::npos); // one window only

    session.StepOver();
    Answer("-exec-next", "^running");
    Stop("1");
    EXPECT_EQ(gdb.Count("-var-create"), 2); // still open: fetched again
    AnswerMembers("5");
    // Looked up again, since the refresh in Stop came after the earlier lookup.
    a = tree.Find("a");
    ASSERT_EQ(a->children.size(), 2u);
    // Compared with the previous stop, member 0 went from 1 to 5 while member 1 stayed at 2; sum
    // went from 0 to 1.
    EXPECT_TRUE(a->children[0].var.changed);
    EXPECT_FALSE(a->children[1].var.changed);
    EXPECT_TRUE(tree.Find("sum")->var.changed);

    tree.Collapse("a");
    session.StepOver();
    Answer("-exec-next", "^running");
    Stop("1");
    EXPECT_EQ(gdb.Count("-var-create"), 2); // closed again: not fetched
}

TEST_F(VariableTree, MembersAnsweredAfterTheNextStopAreDropped)
{
    Stop("0");
    tree.Expand("a");
    // Kept before the second stop, after which Token would find the newer create command instead.
    const long staleCreate = gdb.Token("-var-create");
    Stop("1"); // the tree refreshes before gdb answered for the old stop
    session.OnLine(std::to_string(staleCreate) + R"(^done,name="var1",numchild="10",type="int[10]")");
    // If the stale reply led to no listing, Token gives -1 here and the record belongs to no
    // request. The loop below accepts an empty node too; only the value 9 is ruled out.
    session.OnLine(std::to_string(gdb.Token("-var-list-children"))
                   + R"(^done,numchild="1",children=[child={name="var1.0",exp="0",numchild="0",value="9",type="int"}])");
    const CVariableTree::SNode* a = tree.Find("a");
    ASSERT_NE(a, nullptr);
    for (const auto& child : a->children)
        EXPECT_NE(child.var.value, "9");
}

TEST_F(VariableTree, ALongArrayIsReadAsOneWindowOfValues)
{
    session.OnLine(R"(*stopped,reason="end-stepping-range",thread-id="1")");
    Answer("-stack-list-frames", R"(^done,stack=[frame={level="0",func="main",file="t.c",fullname="/t.c",line="5"}])");
    Answer("-stack-list-variables",
           R"(^done,variables=[{name="m",type="struct P[5000]"},{name="a",type="int[1000000]"}])");
    ASSERT_EQ(session.Variables()[0].name, "a"); // locals as declared: gdb lists them innermost first
    std::vector<SDebugVariable> got;
    // Five elements are asked for from 999998, but only two are left before the end, so the
    // expression reads @2. Names continue from the start index, which makes the second one 999999.
    session.FetchChildren(session.Variables()[0], 999998, 5, [&](std::vector<SDebugVariable> c) { got = std::move(c); });
    EXPECT_EQ(gdb.Count("-var-create"), 0);
    EXPECT_NE(gdb.sent.back().find("\"*&(a)[999998]@2\""), std::string::npos) << gdb.sent.back();
    Answer("-data-evaluate-expression", R"(^done,value="{-7, 8}")");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].name, "999999");
    EXPECT_EQ(got[1].value, "8");

    session.FetchChildren(session.Variables()[1], 0, 3, [&](std::vector<SDebugVariable> c) { got = std::move(c); });
    // Elements are split at the top-level commas only. Commas, braces and an escaped quote inside
    // character literals must not end an element, and the doubled backslash is the record's own
    // escaping of a single one.
    Answer("-data-evaluate-expression", R"(^done,value="{{x = 1, y = 44 ','}, {x = 2, y = 39 '\\''}, {x = 3, y = 125 '}'}}")");
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].value, "{x = 1, y = 44 ','}");
    EXPECT_EQ(got[1].value, "{x = 2, y = 39 '\\''}");
    EXPECT_EQ(got[2].value, "{x = 3, y = 125 '}'}");
    EXPECT_EQ(got[2].type, "struct P");
    EXPECT_TRUE(got[2].expandable);
}

TEST_F(VariableTree, WatchesAreEvaluatedAtEachStopAndMarkedWhenChanged)
{
    CWatchList watches(session);
    // Expressions are trimmed, and empty or repeated ones dropped with the order kept, so five
    // inputs leave three watches.
    watches.SetExpressions({"sum", "  a[1] * 2 ", "sum", "", "nosuch"});
    EXPECT_EQ(watches.Expressions(), (std::vector<std::string>{"sum", "a[1] * 2", "nosuch"}));
    EXPECT_EQ(gdb.Count("-data-evaluate-expression"), 0); // running: nothing to ask yet
    Stop("0");
    watches.Refresh();
    EXPECT_EQ(gdb.Count("-data-evaluate-expression"), 3);
    EXPECT_NE(gdb.sent.back().find("--frame 0 \"nosuch\""), std::string::npos);
    // gdb answers in order: the tokens of the three evaluations follow each other.
    const long last = gdb.Token("-data-evaluate-expression");
    session.OnLine(std::to_string(last - 2) + R"(^done,value="0")");
    session.OnLine(std::to_string(last - 1) + R"(^done,value="4")");
    // A failed evaluation keeps its place in the list, with ok cleared and gdb's message as the
    // value.
    session.OnLine(std::to_string(last) + R"(^error,msg="No symbol \"nosuch\" in current context.")");
    ASSERT_EQ(watches.Items().size(), 3u);
    EXPECT_EQ(watches.Items()[1].value, "4");
    EXPECT_FALSE(watches.Items()[2].ok);
    EXPECT_EQ(watches.Items()[2].value, "No symbol \"nosuch\" in current context.");

    session.StepOver();
    Answer("-exec-next", "^running");
    Stop("5");
    watches.Refresh();
    const long next = gdb.Token("-data-evaluate-expression");
    // Only the first two are answered; the third reply is held back until after the removal below.
    session.OnLine(std::to_string(next - 2) + R"(^done,value="5")");
    session.OnLine(std::to_string(next - 1) + R"(^done,value="4")");
    EXPECT_TRUE(watches.Items()[0].changed);
    EXPECT_FALSE(watches.Items()[1].changed);

    // Removing a watch drops the answers still on their way for the old positions.
    watches.Remove(0);
    // Removing item 0 moved nosuch from position 2 to 1. This reply was asked for under the old
    // positions and must not land on any watch.
    session.OnLine(std::to_string(next) + R"(^done,value="stale")");
    EXPECT_EQ(watches.Items()[1].expression, "nosuch");
    EXPECT_NE(watches.Items()[1].value, "stale");
}

} // namespace
