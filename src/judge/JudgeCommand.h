#pragma once

// `tarnc --test FILE.c`: builds FILE.c when it is newer than its executable, runs the cases
// of FILE.tests/ and prints one line for each. No window, no display.

#include "compile/CBuildCommands.h"

#include <ostream>
#include <string>
#include <vector>

namespace judgecommand {

inline constexpr const char* kOption = "--test";
// The arguments (without the program's name) ask for the test command.
bool IsTestCommand(const std::vector<std::string>& args);

// The exit status: 0 when every case passed; 1 when a case did not; 2 when nothing could be
// tested (no such file, the build failed, no cases).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const SBuildEnvironment& env, const std::string& helper);

// The source must be compiled: there is no executable, or the source was changed after it.
bool NeedsBuild(const std::string& sourcePath, const std::string& exePath);

} // namespace judgecommand
