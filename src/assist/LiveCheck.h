#pragma once

#include "assist/AssistMark.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

// The live check: the document's current text, saved or not, compiled by tcc the way
// Compile does it, so that the marks are the errors Compile would show, with the same
// explanations.
struct SLiveCheckResult {
    bool bRan = false;           // tcc ran and ended by itself
    std::string failure;         // why not, when it did not
    std::vector<SAssistMark> marks;
    int errors = 0;
    int warnings = 0;
};

// The marks for tcc's output about checkedName (the file name tcc was given), on lines.
// A message naming another file (a header) is not marked. An error on a line with
// full-width punctuation marks that character; any other marks the line's code.
SLiveCheckResult MarksFromCompilerOutput(std::string_view output, std::string_view checkedName,
                                         std::span<const std::string_view> lines);

// Writes text into a private temporary folder, runs compiler on it there (an object file
// in that folder, no executable anywhere; headers are also looked for in includeDir, the
// document's folder) and removes the folder again. Blocks until tcc ends (or timeoutMs
// passes, when it is killed): call it off the interface's thread.
SLiveCheckResult RunLiveCheck(const std::string& compiler, std::string_view text,
                              std::span<const std::string_view> lines, const std::string& includeDir,
                              int timeoutMs = 10000);

// The status bar's summary: "2 个错误", "1 个警告", "2 个错误，1 个警告", or empty.
std::string MarkSummary(int errors, int warnings);
