#pragma once

// The debug build: tcc -g (line and variable information gdb reads) and -b (bounds checks
// that stop at the faulty line), into an executable of its own in a cache folder, so that
// it never replaces what Compile wrote.

#include <string>
#include <vector>

// cacheDir/<name>-<hash of the source's path>.debug: one per source file, stable between
// sessions.
std::string DebugExecutablePath(const std::string& sourcePath, const std::string& cacheDir);

// tcc's arguments, to be run in the source's folder: the source is named without its folder,
// because tcc cannot compile a path holding a quote.
std::vector<std::string> DebugCompileArgs(const std::string& sourcePath, const std::string& executable);
