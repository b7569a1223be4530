#pragma once

// An array drawn as a row of cells with their indices, the cells that an integer variable
// in scope indexes (a[i]) marked with the variable's name. A large array shows a window of
// cells around the marked ones.

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SArrayCell {
    long long index = 0;
    std::string value;
    std::vector<std::string> marks; // names of the variables whose value is this index
};

struct SArrayWindow {
    long long first = 0; // the first index shown
    long long count = 0; // how many cells are shown
};

// Which cells to show of an array of length cells, at most maxCells: all when they fit,
// else a window that holds the marked indices (the first of them when they spread wider),
// a quarter of it before the first.
SArrayWindow ArrayWindowFor(long long length, const std::vector<long long>& markedIndices, int maxCells);

// The cells of the window, values from first on, marked by the integer variables
// (name, value) that index into it.
std::vector<SArrayCell> ArrayCells(const SArrayWindow& window, const std::vector<std::string>& values,
                                   const std::vector<std::pair<std::string, long long>>& indexVariables);

// The names used inside the subscripts of array in a C source (a[i], a[n - 1 - j]: i, n, j),
// comments and strings left out: the variables worth marking in its picture.
std::set<std::string> SubscriptNames(std::string_view source, std::string_view array);

// Whether a variable of this type can be drawn (an array of numbers or characters), and
// whether one can index it (an integer).
bool IsPicturableArray(const std::string& type);
bool IsIndexType(const std::string& type);
