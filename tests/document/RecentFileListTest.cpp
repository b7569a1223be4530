// The recently-used files: order, limits, the stored profile entries and the menu texts.
#include "document/CRecentFileList.h"
#include "platform/CProfile.h"

#include <gtest/gtest.h>

namespace {

using Paths = std::vector<std::string>;

TEST(RecentFileList, NewestFirstWithoutDuplicatesAndAtMostItsSize)
{
    CRecentFileList list("Recent File List", "File%d", 4, 30);
    for (const char* path : {"/a.c", "/b.c", "/a.c"})
        list.Add(path);
    EXPECT_EQ(list.Entries(), (Paths{"/a.c", "/b.c"}));  // reopened: moved up, not listed twice
    // The empty path is ignored and /a.c moves up again. That makes five different files for four
    // places, so the oldest, /b.c, falls off.
    for (const char* path : {"/c.c", "", "/a.c", "/d.c", "/e.c"})
        list.Add(path);
    EXPECT_EQ(list.Entries(), (Paths{"/e.c", "/d.c", "/a.c", "/c.c"}));
    list.Remove(1);
    // Positions outside the list are ignored; only Remove(1) took something out, /d.c.
    list.Remove(7);
    list.Remove(-1);
    EXPECT_EQ(list.Entries(), (Paths{"/e.c", "/a.c", "/c.c"}));
}

TEST(RecentFileList, StoresItsEntriesAsNumberedValuesAndReadsThemBack)
{
    CMemoryProfile profile;
    CRecentFileList list("Recent File List", "File%d", 4, 30);
    list.Add("/x.c");
    list.Add("/y.c");
    list.WriteList(profile);
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File1", "?"), "/y.c");
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File2", "?"), "/x.c");
    // Unused places are written as empty strings, not left out: the default "?" does not come
    // back.
    EXPECT_EQ(profile.GetProfileString("Recent File List", "File3", "?"), "");

    // Gaps and repeats in a stored list are dropped on reading.
    profile.WriteProfileString("Recent File List", "File3", "/y.c");
    // The stored values are now /y.c, empty, /y.c, /z.c. Reading goes on past the gap and keeps
    // the first of the repeats.
    profile.WriteProfileString("Recent File List", "File4", "/z.c");
    profile.WriteProfileString("Recent File List", "File2", "");
    CRecentFileList read("Recent File List", "File%d", 4, 30);
    read.ReadList(profile);
    EXPECT_EQ(read.Entries(), (Paths{"/y.c", "/z.c"}));
}

TEST(RecentFileList, NamesAreShortenedToThirtyCharactersKeepingTheName)
{
    // Leading folders give way to "/..." until the text fits: "/.../course/week3/hello.c" has 25
    // characters, and adding "/projects" would make 34. If even "/.../" plus the name is too long,
    // as with 5 + 28 = 33, the name stands alone. Length is counted in characters, not UTF-8
    // bytes, so the Chinese path fits with 29.
    struct SCase {
        const char* path;
        const char* shown;
    };
    const SCase cases[] = {
        {"/home/ana/a.c", "/home/ana/a.c"},
        {"/home/ana/projects/course/week3/hello.c", "/.../course/week3/hello.c"},
        {"/home/ana/projects/course/week3/a_really_long_name_x.c", "/.../a_really_long_name_x.c"},
        {"/home/ana/projects/thirty_one_chars_long_name.c", "thirty_one_chars_long_name.c"},
        {"/home/student/用户/课程/第三周/练习/程序设计/你好世界.c", "/.../用户/课程/第三周/练习/程序设计/你好世界.c"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(CRecentFileList::AbbreviateName(c.path, 30), c.shown) << c.path;

    CRecentFileList list("Recent File List", "File%d", 4, 30);
    list.Add("/work/a&b.c");
    list.Add("/elsewhere/x.c");
    // A file directly in the given folder shows its name only. Its ampersand is doubled because a
    // single one marks the menu's shortcut key.
    EXPECT_EQ(list.MenuTexts("/work"), (std::vector<std::string>{"&1 /elsewhere/x.c", "&2 a&&b.c"}));
}

} // namespace
