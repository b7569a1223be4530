#pragma once

#include <string>
#include <vector>

// One item of a pane's fixed sample tree: its text, the index of its picture (used as both
// the normal and the selected picture), whether it is drawn bold and starts expanded.
struct STreeItem {
    std::string text;
    int nImage = 0;
    bool bBold = false;
    bool bExpanded = false;
    std::vector<STreeItem> children;
};

// The class view's tree of the imaginary application: one bold root holding its classes.
STreeItem SampleClassTree();
// The file view's tree: one bold root holding the source, header and resource folders.
STreeItem SampleFileTree();
