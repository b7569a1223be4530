#pragma once

// A problem as the Competitive Companion browser extension sends it: one JSON object per
// problem in the body of an HTTP POST.

#include "judge/TestCase.h"

#include <string>
#include <string_view>

struct SCompanionProblem {
    std::string name, group, url;
    STestSet tests;        // its cases with the time and memory limits it names
    std::string batchId;   // several problems of one contest share it
    int batchSize = 1;
};

namespace companion {
// Bodies larger than this are refused before they are read.
inline constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;
// False, with a sentence for the user in error, for anything that is not a well-formed problem.
bool ParseProblem(std::string_view body, SCompanionProblem& problem, std::string& error);
// A file name made from a problem's name: characters a file name cannot hold, or that would
// make it hidden or a path, replaced by "_"; never empty, at most 80 bytes of whole characters.
std::string FileNameFor(std::string_view problemName);
} // namespace companion
