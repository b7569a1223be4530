#include "debug/ArrayPicture.h"

#include <algorithm>

SArrayWindow ArrayWindowFor(long long length, const std::vector<long long>& markedIndices, int maxCells)
{
    if (length <= 0 || maxCells <= 0)
        return {0, 0};
    if (length <= maxCells)
        return {0, length};
    std::vector<long long> inside;
    for (const long long i : markedIndices)
        if (i >= 0 && i < length)
            inside.push_back(i);
    if (inside.empty())
        return {0, maxCells};
    std::sort(inside.begin(), inside.end());
    const long long low = inside.front();
    const long long high = inside.back();
    long long first;
    if (high - low < maxCells)
        first = low - std::max<long long>(0, (maxCells - (high - low + 1)) / 4);
    else
        first = low - maxCells / 4;
    first = std::clamp<long long>(first, 0, length - maxCells);
    return {first, maxCells};
}

std::vector<SArrayCell> ArrayCells(const SArrayWindow& window, const std::vector<std::string>& values,
                                   const std::vector<std::pair<std::string, long long>>& indexVariables)
{
    std::vector<SArrayCell> cells;
    for (long long i = 0; i < window.count; ++i) {
        SArrayCell cell;
        cell.index = window.first + i;
        if (i < static_cast<long long>(values.size()))
            cell.value = values[static_cast<std::size_t>(i)];
        for (const auto& [name, value] : indexVariables)
            if (value == cell.index)
                cell.marks.push_back(name);
        cells.push_back(std::move(cell));
    }
    return cells;
}

bool IsPicturableArray(const std::string& type)
{
    const auto open = type.find('[');
    if (open == std::string::npos || type.back() != ']' || type.find('[', open + 1) != std::string::npos)
        return false; // not an array, or of more than one dimension
    const std::string element = type.substr(0, open);
    return IsIndexType(element) || element == "float" || element == "double" || element == "long double";
}

bool IsIndexType(const std::string& type)
{
    static const char* const kIntegers[] = {"char", "signed char", "unsigned char", "short", "unsigned short",
                                            "int", "unsigned int", "long", "unsigned long", "long long",
                                            "unsigned long long", "size_t", "_Bool"};
    for (const char* name : kIntegers)
        if (type == name)
            return true;
    return false;
}
