#pragma once

#include <span>
#include <string_view>

// One common function of the C library, explained for beginners.
struct SLibraryFunction {
    std::string_view name;
    std::string_view header;     // "stdio.h"
    std::string_view signature;  // "int printf(const char *format, ...)"
    std::string_view summary;    // one line in Chinese: what it does
    std::string_view trap;       // the classic beginner mistake, or empty
};

// The table, in LibraryFunctions.cpp, sorted by name; a teacher extends it by adding rows.
std::span<const SLibraryFunction> LibraryFunctions();
// The row for a name, or nullptr.
const SLibraryFunction* FindLibraryFunction(std::string_view name);
