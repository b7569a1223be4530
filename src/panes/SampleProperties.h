#pragma once

#include "panes/CPropertyGridModel.h"

#include <string>

// What the sample content takes from the system it runs on.
struct SSampleSystem {
    SGridFont defaultGuiFont;   // its face is replaced by "Arial"
    GridColour buttonFace = 0;  // the colour's automatic choice
    std::string startFolder;    // the folder property's value
};

// The properties pane's fixed content: an imaginary window's appearance, size, font and
// other settings, and a nested hierarchy, in that order; the hierarchy starts collapsed.
void FillSampleProperties(CPropertyGridModel& grid, const SSampleSystem& system);

// The icon chooser's file types.
inline constexpr const char* kIconFileFilter = "Icon Files(*.ico)|*.ico|All Files(*.*)|*.*||";
