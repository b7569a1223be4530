#pragma once

#include <string_view>

// Where Compile and Run report: the Compile and Run lists of the output pane. Text is UTF-8;
// one call adds one list item, whatever line breaks it holds.
class CBuildOutput {
public:
    virtual ~CBuildOutput() = default;
    virtual void ClearCompileList() = 0;
    virtual void AddCompileLine(std::string_view text) = 0;
    virtual void AddRunLine(std::string_view text) = 0;
    // Bring the list to the user's eyes (the pane shown, its tab in front).
    virtual void ShowCompileList() = 0;
    virtual void ShowRunList() = 0;
    // A short notice about a build for the status bar.
    virtual void ShowBuildNotice(std::string_view text) { (void)text; }
};
