/*
 * Exercises an editable list of test cases through its public calls, with results made by hand so
 * that no program has to run. Results are only set between BeginRun and EndRun; edits are refused
 * in that span and accepted again after it. Moving a case takes its result along, while changing
 * its text resets the result to Pending. The later tests use real temporary folders to follow
 * cases from the sheet to disk and back, where saving, importing and exporting differ in what they
 * do to the dirty state.
 */
#include "judge/CCaseSheet.h"

#include "judge/JudgeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace judgetest;

// Stands in for the outcome of a real run: the index says which case of the sheet the verdict
// belongs to.
SCaseResult Ran(int index, EVerdict verdict)
{
    SCaseResult result;
    result.index = index;
    result.verdict = verdict;
    return result;
}

// Reduces the sheet to its inputs in order, so one comparison shows both which cases are left and
// where they stand.
std::vector<std::string> Inputs(const CCaseSheet& sheet)
{
    std::vector<std::string> inputs;
    for (const STestCase& c : sheet.Set().cases)
        inputs.push_back(c.input);
    return inputs;
}

TEST(CaseSheet, EditsKeepResultsWithTheirCasesAndClearTheChangedOne)
{
    CCaseSheet sheet;
    sheet.Open("");
    for (const char* input : {"a", "b", "c"})
        sheet.Add({input, input});
    sheet.BeginRun();
    // Only "b" fails, which marks it: its verdict can be followed through the moves below, while
    // "a" and "c" share the other one.
    for (int i = 0; i < 3; ++i)
        sheet.SetResult(Ran(i, i == 1 ? EVerdict::WrongAnswer : EVerdict::Accepted));
    sheet.EndRun();

    EXPECT_TRUE(sheet.Move(1, -1));                 // b a c
    EXPECT_FALSE(sheet.Move(0, -1));
    EXPECT_FALSE(sheet.Move(2, +1));
    EXPECT_EQ(sheet.Duplicate(0), 1);               // b b a c
    // Duplicating at 0 pushed "c" from position 2 to 3, so this removes "c" and not the copy.
    EXPECT_TRUE(sheet.Remove(3));                   // b b a
    EXPECT_EQ(Inputs(sheet), (std::vector<std::string>{"b", "b", "a"}));
    EXPECT_EQ(sheet.Result(0).verdict, EVerdict::WrongAnswer) << "the result moved with its case";
    EXPECT_EQ(sheet.Result(1).verdict, EVerdict::Pending) << "a copy has not run";
    EXPECT_EQ(sheet.Result(2).verdict, EVerdict::Accepted);
    // A result's index must follow its case's present position: "b" ran as 1 and now has to say 0.
    for (int i = 0; i < sheet.Count(); ++i)
        EXPECT_EQ(sheet.Result(i).index, i);

    EXPECT_TRUE(sheet.SetExpected(2, "a"));         // no change: the result stays
    EXPECT_EQ(sheet.Result(2).verdict, EVerdict::Accepted);
    EXPECT_TRUE(sheet.SetInput(2, "a2"));
    EXPECT_EQ(sheet.Result(2).verdict, EVerdict::Pending);
    // Three cases are left, so 3 is one past the end.
    EXPECT_FALSE(sheet.SetInput(3, "x"));
}

TEST(CaseSheet, ARunningSetRefusesEveryEdit)
{
    CCaseSheet sheet;
    sheet.Open("");
    sheet.Add({"1", "1"});
    sheet.Add({"2", "2"});
    sheet.BeginRun();
    // Add and Duplicate return a position when they succeed, as in the 1 for a copy of case 0, so
    // a refusal is -1 and not 0.
    EXPECT_EQ(sheet.Add({}), -1);
    EXPECT_EQ(sheet.Duplicate(0), -1);
    EXPECT_FALSE(sheet.Remove(0));
    EXPECT_FALSE(sheet.Move(0, 1));
    EXPECT_FALSE(sheet.SetInput(0, "x"));
    EXPECT_FALSE(sheet.SetExpected(0, "x"));
    EXPECT_FALSE(sheet.SetLimits({5, 256, false}));
    EXPECT_EQ(Inputs(sheet), (std::vector<std::string>{"1", "2"}));
    sheet.SetResult(Ran(7, EVerdict::Accepted)); // of no case: ignored
    sheet.EndRun();
    EXPECT_TRUE(sheet.SetInput(0, "x"));
}

TEST(CaseSheet, SavesBesideTheSourceAndAnUntitledSetFollowsItsFirstName)
{
    TempDir dir;
    CCaseSheet sheet;
    sheet.Open("");
    sheet.Add({"  中文 空格\n", "答 案"});
    std::string error;
    // Saving without a file name counts as success, but the dirty flag stays set so that the case
    // is still written once a name exists.
    EXPECT_TRUE(sheet.Save(error)) << "nowhere to write yet: the sheet keeps the case";
    EXPECT_TRUE(sheet.IsDirty());

    const std::string source = (dir.path / "我的 题.c").string();
    // The name decides the folder: "我的 题.c" leads to "我的 题.tests", and the pending case lands
    // there as number 1.
    sheet.Rename(source);
    ASSERT_TRUE(sheet.Save(error)) << error;
    EXPECT_FALSE(sheet.IsDirty());
    EXPECT_EQ(ReadFile(dir.path / "我的 题.tests" / "1.in"), "  中文 空格\n");

    // A judge's folder read back, edited and saved: its own names are replaced by numbers.
    const fs::path other = dir.path / "b.tests";
    fs::create_directories(other);
    WriteFile(other / "x.in", "1");
    WriteFile(other / "x.ans", "2");
    CCaseSheet judge;
    EXPECT_TRUE(judge.Open((dir.path / "b.c").string()).empty());
    ASSERT_EQ(judge.Count(), 1);
    // Changing the answer gives Save something to write; the case came from x.in and x.ans and
    // goes back as 1.in and 1.out.
    judge.SetExpected(0, "3");
    ASSERT_TRUE(judge.Save(error)) << error;
    EXPECT_FALSE(fs::exists(other / "x.in"));
    EXPECT_EQ(ReadFile(other / "1.out"), "3");

    // The folder deleted under us is written again at the next change.
    fs::remove_all(other);
    // This is the second case after the edited one, hence 2.in below.
    judge.Add({"4", "4"});
    ASSERT_TRUE(judge.Save(error)) << error;
    EXPECT_EQ(ReadFile(other / "2.in"), "4");
}

TEST(CaseSheet, ImportAppendsAndExportWritesACopy)
{
    TempDir dir;
    const fs::path given = dir.path / "given";
    fs::create_directories(given);
    WriteFile(given / "1.in", "1 2\n");
    WriteFile(given / "1.out", "3\n");
    WriteFile(given / "2.in", "5 5\n");
    WriteFile(given / "2.ans", "10\n");
    WriteFile(given / "limits.ini", "[Limits]\nTimeLimitMs=2000\n");

    CCaseSheet sheet;
    sheet.Open((dir.path / "p.c").string());
    sheet.Add({"0", "0"});
    int added = 0;
    EXPECT_TRUE(sheet.Import(given.string(), added).empty());
    EXPECT_EQ(added, 2);
    EXPECT_EQ(Inputs(sheet), (std::vector<std::string>{"0", "1 2\n", "5 5\n"}));
    EXPECT_EQ(sheet.Set().limits.timeLimitMs, 2000);

    // The count still holds 2 from the first import, so the check for 0 shows that a failed import
    // resets it.
    const std::vector<std::string> missing = sheet.Import((dir.path / "none").string(), added);
    EXPECT_EQ(added, 0);
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_NE(missing[0].find("找不到文件夹"), std::string::npos);

    std::string error;
    ASSERT_TRUE(sheet.Export((dir.path / "out").string(), error)) << error;
    // Case "0" comes first, so the pair read from 2.in and 2.ans is third here and is written as
    // 3.out.
    EXPECT_EQ(ReadFile(dir.path / "out" / "3.out"), "10\n");
    EXPECT_TRUE(sheet.IsDirty()) << "exporting is not saving";
}

} // namespace
