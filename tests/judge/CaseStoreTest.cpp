/*
 * Checks how a set of cases and its limits goes to a folder and comes back. Save writes numbered
 * .in and .out files, while Load also accepts other names and the .ans ending, and reports what it
 * could not use as a list of problems instead of failing. The file list from a load is handed back
 * to Save, which lets it remove the old names and leave other files alone. Each test works in its
 * own temporary folder, so real files and their exact bytes are compared.
 */
#include "judge/CaseStore.h"

#include "judge/JudgeTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace judgetest;

// Only a real extension is replaced. In "/a/.c" the dot starts the name, so ".tests" is added
// after it, and the dot in "/a/b.d/x" belongs to the folder and is left alone.
TEST(CaseStore, FolderIsBesideTheSource)
{
    EXPECT_EQ(casestore::FolderFor("/a/b/hello.c"), "/a/b/hello.tests");
    EXPECT_EQ(casestore::FolderFor("/a/我的 \"题\" 1.c"), "/a/我的 \"题\" 1.tests");
    EXPECT_EQ(casestore::FolderFor("/a/.c"), "/a/.c.tests");
    EXPECT_EQ(casestore::FolderFor("/a/b.d/x"), "/a/b.d/x.tests");
}

TEST(CaseStore, SavedCasesComeBackByteForByte)
{
    TempDir dir;
    const std::string folder = (dir.path / "我的 \"题\".tests").string();
    STestSet set;
    // The fourth input is built with an explicit length of 4, since a plain literal would end at
    // its first byte, the zero.
    set.cases = {{"1 2\n", "3\n"},
                 {"  中文  空格  \n\n", "结果：  5  "},         // spaces kept, no final newline
                 {"", ""},                                       // empty input and output
                 {std::string("\0\xff\r\n", 4), "x\r\n"}};       // bytes that are not text
    set.limits = {2500, 64, true};
    std::string error;
    ASSERT_TRUE(casestore::Save(folder, set, error)) << error;
    EXPECT_EQ(ReadFile(fs::path(folder) / "2.in"), "  中文  空格  \n\n");
    const SCaseLoad load = casestore::Load(folder);
    EXPECT_TRUE(load.folderFound);
    EXPECT_TRUE(load.problems.empty());
    EXPECT_EQ(load.set, set);
}

TEST(CaseStore, ReadsAnyJudgeFolderInNameOrder)
{
    TempDir dir;
    WriteFile(dir.path / "10.in", "ten");
    WriteFile(dir.path / "10.out", "TEN");
    WriteFile(dir.path / "2.in", "two");
    WriteFile(dir.path / "2.ans", "TWO");
    WriteFile(dir.path / "sample.in", "s");
    WriteFile(dir.path / "sample.out", "S");
    WriteFile(dir.path / "sample.ans", "not this");
    WriteFile(dir.path / "3.in", "three");  // no expected output
    fs::create_directory(dir.path / "4.in"); // cannot be read as a file
    WriteFile(dir.path / "readme.txt", "ignored");
    const SCaseLoad load = casestore::Load(dir.path.string());
    // Five .in names exist, but 4.in is a folder: it gives a problem and no case, and the others
    // still load.
    ASSERT_EQ(load.set.cases.size(), 4u);
    // Numbers are ordered by value: as text, "10" would come before "2".
    EXPECT_EQ(load.set.cases[0], (STestCase{"two", "TWO"}));
    // A missing answer doesn't drop the case; it loads with an empty expected output and is
    // reported below.
    EXPECT_EQ(load.set.cases[1], (STestCase{"three", ""}));
    EXPECT_EQ(load.set.cases[2], (STestCase{"ten", "TEN"}));
    // With both sample.out and sample.ans present, the .out file wins.
    EXPECT_EQ(load.set.cases[3], (STestCase{"s", "S"}));
    ASSERT_EQ(load.problems.size(), 2u);
    EXPECT_NE(load.problems[0].find("测试 3 没有期望输出"), std::string::npos) << load.problems[0];
    EXPECT_NE(load.problems[1].find("4.in"), std::string::npos) << load.problems[1];
    // There is no limits.ini in the folder, so the limits keep their defaults.
    EXPECT_EQ(load.set.limits, SJudgeLimits());
}

TEST(CaseStore, SavingReplacesOnlyWhatWasLoaded)
{
    TempDir dir;
    const std::string folder = dir.path.string();
    WriteFile(dir.path / "sample.in", "s");
    WriteFile(dir.path / "sample.ans", "S");
    WriteFile(dir.path / "5.in", "five");
    WriteFile(dir.path / "5.out", "FIVE");
    WriteFile(dir.path / "notes.txt", "the teacher's");
    SCaseLoad load = casestore::Load(folder);
    ASSERT_EQ(load.set.cases.size(), 2u);
    // The number 5 sorts before "sample", so the first case is the one from 5.in; what stays is
    // "sample", which becomes number 1.
    load.set.cases.erase(load.set.cases.begin()); // the user deletes case 5
    std::string error;
    // Without the loaded names, Save could not tell the old sample.in and 5.in from files such as
    // notes.txt that must stay.
    ASSERT_TRUE(casestore::Save(folder, load.set, error, load.files)) << error;
    EXPECT_FALSE(fs::exists(dir.path / "sample.in"));
    EXPECT_FALSE(fs::exists(dir.path / "sample.ans"));
    EXPECT_FALSE(fs::exists(dir.path / "5.in"));
    EXPECT_FALSE(fs::exists(dir.path / "2.in"));
    EXPECT_EQ(ReadFile(dir.path / "1.in"), "s");
    EXPECT_EQ(ReadFile(dir.path / "1.out"), "S");
    EXPECT_EQ(ReadFile(dir.path / "notes.txt"), "the teacher's");
    EXPECT_EQ(casestore::Load(folder).set.cases, load.set.cases);
}

TEST(CaseStore, MissingFoldersAndFailedWrites)
{
    TempDir dir;
    const std::string folder = (dir.path / "gone.tests").string();
    const SCaseLoad none = casestore::Load(folder);
    EXPECT_FALSE(none.folderFound);
    EXPECT_TRUE(none.set.cases.empty());
    std::string error;
    // Nothing to keep: no folder is made.
    EXPECT_TRUE(casestore::Save(folder, STestSet(), error));
    EXPECT_FALSE(fs::exists(folder));
    // A folder deleted while the program runs is made again on save.
    STestSet set;
    set.cases = {{"a", "b"}};
    ASSERT_TRUE(casestore::Save(folder, set, error)) << error;
    fs::remove_all(folder);
    ASSERT_TRUE(casestore::Save(folder, set, error)) << error;
    EXPECT_EQ(casestore::Load(folder).set, set);
    // A file where the folder should be: a clear message, nothing lost.
    const std::string blocked = (dir.path / "blocked.tests").string();
    // A plain file under the folder's name blocks the save for every user, whereas missing write
    // permission would not stop a test run as root.
    WriteFile(blocked, "mine");
    EXPECT_FALSE(casestore::Save(blocked, set, error));
    // The message has to name the path, so that the user can see which file is in the way.
    EXPECT_NE(error.find(blocked), std::string::npos) << error;
    EXPECT_EQ(ReadFile(blocked), "mine");
}

} // namespace
