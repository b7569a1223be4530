#pragma once

// Test cases on disk as online judges hand them out: NAME.tests/ beside NAME.c holds 1.in with
// 1.out, 2.in with 2.out, ...; any folder of *.in with *.out (or *.ans) can be read. The limits
// of the set live in the folder too, in a small settings file of ours.

#include "judge/TestCase.h"

#include <string>
#include <vector>

struct SCaseLoad {
    STestSet set;
    bool folderFound = false;
    // What was not right, one sentence each (a missing expected output, an unreadable file).
    std::vector<std::string> problems;
    // The files the cases came from; saving the set replaces them.
    std::vector<std::string> files;
};

namespace casestore {
// /a/b/NAME.c -> /a/b/NAME.tests
std::string FolderFor(const std::string& sourcePath);
// The settings file of the limits inside a case folder.
inline constexpr const char* kLimitsFile = "limits.ini";

// Reads the cases of folder: every *.in with the *.out (else *.ans) of the same name, in the
// order of their names (numbers by value). A folder that does not exist is an empty set.
SCaseLoad Load(const std::string& folder);
// Writes the set as 1.in/1.out ... N.in/N.out with its limits, then removes what is no longer
// a case: numbered files beyond N and the replaced files. Creates the folder when there is
// something to write; an empty set with default limits removes nothing else. False with a
// sentence in error when a file could not be written (nothing removed then).
bool Save(const std::string& folder, const STestSet& set, std::string& error,
          const std::vector<std::string>& replacedFiles = {});
} // namespace casestore
