/*
 * Builds two fixed demonstration trees, one of classes and one of files, and returns each root by
 * value. Item makes a node, Leaves makes a run of childless nodes sharing one picture, and Join
 * strings such runs together. The picture indexes have a separate meaning in each tree, so the two
 * need different picture lists.
 */
#include "panes/SampleTrees.h"

namespace {

// Nodes start collapsed unless the last argument says otherwise.
STreeItem Item(std::string text, int image, std::vector<STreeItem> children = {}, bool expanded = false)
{
    return {std::move(text), image, false, expanded, std::move(children)};
}

std::vector<STreeItem> Leaves(std::initializer_list<const char*> texts, int image)
{
    std::vector<STreeItem> items;
    for (const char* text : texts)
        items.push_back(Item(text, image));
    return items;
}

// The fold over the comma operator runs left to right, so groups keep their argument order. It
// lets siblings have different pictures, which a single Leaves call cannot give.
template <typename... Groups>
std::vector<STreeItem> Join(Groups... groups)
{
    std::vector<STreeItem> items;
    (items.insert(items.end(), groups.begin(), groups.end()), ...);
    return items;
}

} // namespace

STreeItem SampleClassTree()
{
    // Picture indexes: 0 root, 1 class, 2 globals, 3 method, 4 constructor, 5 global
    // variable, 6 member variable.
    STreeItem root = Item("FakeApp classes", 0,
        {Item("CFakeAboutDlg", 1, Leaves({"CFakeAboutDlg()"}, 3)),
         Item("CFakeApp", 1, Leaves({"CFakeApp()", "InitInstance()", "OnAppAbout()"}, 3)),
         Item("CFakeAppDoc", 1, Join(Leaves({"CFakeAppDoc()"}, 4), Leaves({"~CFakeAppDoc()", "OnNewDocument()"}, 3))),
         Item("CFakeAppView", 1, Join(Leaves({"CFakeAppView()"}, 4), Leaves({"~CFakeAppView()", "GetDocument()"}, 3)),
              true),
         Item("CFakeAppFrame", 1,
              Join(Leaves({"CFakeAppFrame()", "~CFakeAppFrame()"}, 3),
                   Leaves({"m_wndMenuBar", "m_wndToolBar", "m_wndStatusBar"}, 6))),
         Item("Globals", 2, Leaves({"theFakeApp"}, 5), true)},
        true);
    // Item takes no argument for bold, so it is set on the finished root.
    root.bBold = true;
    return root;
}

// The source and header folders start open and the resource folder closed.
STreeItem SampleFileTree()
{
    // Picture indexes: 0 folder, 1 source file, 2 other file.
    STreeItem root = Item("FakeApp files", 0,
        {Item("FakeApp Source Files", 0,
              Leaves({"FakeApp.cpp", "FakeApp.rc", "FakeAppDoc.cpp", "FakeAppView.cpp", "MainFrm.cpp", "StdAfx.cpp"}, 1),
              true),
         Item("FakeApp Header Files", 0,
              Leaves({"FakeApp.h", "FakeAppDoc.h", "FakeAppView.h", "Resource.h", "MainFrm.h", "StdAfx.h"}, 2), true),
         Item("FakeApp Resource Files", 0,
              Leaves({"FakeApp.ico", "FakeApp.rc2", "FakeAppDoc.ico", "FakeToolbar.bmp"}, 2))},
        true);
    root.bBold = true;
    return root;
}
