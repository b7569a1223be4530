#pragma once

// Real-looking C for the benchmarks: functions with loops, calls, strings, numbers,
// comments (some Chinese), preprocessor lines and blank lines, each block numbered so that
// no two lines repeat. Lines average about 42 bytes with their newline, so 100 MB is about
// 2.5 million lines. The comments are line comments and no line starts with one: "/*"
// typed at the start of any line turns the whole rest of the text into a comment, the
// colouring's worst case.

#include <cstddef>
#include <cstdio>
#include <string>

namespace samplesource {

inline constexpr const char* kBlock[] = {
    "#define LIMIT_%zu (%zu * 16 + 3)",
    "// 第 %zu 组：统计数组中大于阈值的元素，并打印它们的平均值",
    "static const char *group_name_%zu = \"group-%zu\\t(default)\";",
    "static double average_%zu(const int *values, int count, int threshold)",
    "{",
    "    int total = 0, used = 0; // 累加和与个数",
    "    for (int i = 0; i < count; ++i) {",
    "        if (values[i] > threshold && values[i] < LIMIT_%zu) {",
    "            total += values[i] * %zu %% 7;",
    "            used = used + 1; // one more above the threshold",
    "        } else if (values[i] == 0x%zx) {",
    "            fprintf(stderr, \"odd value at %%d\\n\", i);",
    "        }",
    "    } // end of the loop over values",
    "    if (used == 0)",
    "        return 0.0; // nothing above the threshold",
    "    printf(\"%%s: %%d of %%d, total %%d\\n\", group_name_%zu, used, count, total);",
    "    return (double)total / used + %zu.25e-3;",
    "}",
    "",
    "struct point_%zu { float x, y; unsigned char tag[%zu]; };",
    "",
};

inline constexpr std::size_t kBlockLines = sizeof kBlock / sizeof kBlock[0];

// Line nLine of the text, without its line break.
inline std::string Line(std::size_t nLine)
{
    const std::size_t n = nLine / kBlockLines;
    char text[160];
    const int len = std::snprintf(text, sizeof text, kBlock[nLine % kBlockLines], n, n);
    return std::string(text, std::size_t(len > 0 ? len : 0));
}

// At least nBytes of the text, whole lines ended by "\n".
inline std::string Text(std::size_t nBytes)
{
    std::string text;
    text.reserve(nBytes + 200);
    for (std::size_t i = 0; text.size() < nBytes; ++i) {
        text += Line(i);
        text += '\n';
    }
    return text;
}

} // namespace samplesource
