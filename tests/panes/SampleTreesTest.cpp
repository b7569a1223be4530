// The sample trees hold their items in the order built, with their pictures, the bold root
// and the expanded folders.
#include "panes/SampleTrees.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "depth text image [b][+]": b for bold, + for expanded.
void Dump(const STreeItem& item, int depth, std::vector<std::string>& lines)
{
    lines.push_back(std::string(size_t(depth), ' ') + item.text + " " + std::to_string(item.nImage) +
                    (item.bBold ? " b" : "") + (item.bExpanded ? " +" : ""));
    // Children follow their parent directly, so order and nesting can both be read from the flat
    // list.
    for (const STreeItem& child : item.children)
        Dump(child, depth + 1, lines);
}

std::vector<std::string> Lines(const STreeItem& root)
{
    std::vector<std::string> lines;
    Dump(root, 0, lines);
    return lines;
}

} // namespace

// Comparing whole lists makes a missing, extra or moved item fail. Only the root is bold, and
// besides it only CFakeAppView and Globals start expanded. The constructors of CFakeAppDoc and
// CFakeAppView have picture 4, where the other members written with parentheses have 3.
TEST(SampleTrees, ClassTree)
{
    const std::vector<std::string> expected = {
        "FakeApp classes 0 b +",
        " CFakeAboutDlg 1", "  CFakeAboutDlg() 3",
        " CFakeApp 1", "  CFakeApp() 3", "  InitInstance() 3", "  OnAppAbout() 3",
        " CFakeAppDoc 1", "  CFakeAppDoc() 4", "  ~CFakeAppDoc() 3", "  OnNewDocument() 3",
        " CFakeAppView 1 +", "  CFakeAppView() 4", "  ~CFakeAppView() 3", "  GetDocument() 3",
        " CFakeAppFrame 1", "  CFakeAppFrame() 3", "  ~CFakeAppFrame() 3", "  m_wndMenuBar 6",
        "  m_wndToolBar 6", "  m_wndStatusBar 6",
        " Globals 2 +", "  theFakeApp 5",
    };
    EXPECT_EQ(Lines(SampleClassTree()), expected);
}

// Pictures follow the folder, not the extension: everything under the source files has 1,
// including FakeApp.rc, and everything under the other two has 2. Folders share picture 0 with the
// root, and the resource folder alone starts collapsed.
TEST(SampleTrees, FileTree)
{
    const std::vector<std::string> expected = {
        "FakeApp files 0 b +",
        " FakeApp Source Files 0 +", "  FakeApp.cpp 1", "  FakeApp.rc 1", "  FakeAppDoc.cpp 1",
        "  FakeAppView.cpp 1", "  MainFrm.cpp 1", "  StdAfx.cpp 1",
        " FakeApp Header Files 0 +", "  FakeApp.h 2", "  FakeAppDoc.h 2", "  FakeAppView.h 2",
        "  Resource.h 2", "  MainFrm.h 2", "  StdAfx.h 2",
        " FakeApp Resource Files 0", "  FakeApp.ico 2", "  FakeApp.rc2 2", "  FakeAppDoc.ico 2",
        "  FakeToolbar.bmp 2",
    };
    EXPECT_EQ(Lines(SampleFileTree()), expected);
}
