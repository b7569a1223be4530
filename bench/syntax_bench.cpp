// Throughput of the C line colouriser over typical C text: the state-only pass that the
// line-state cache runs, and the pass with runs that painting runs.
#include "syntax/ColorizeCLine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Entries carry no line ending. The opening comment and the backslash-continued macro span several
// entries, so the state handed from line to line matters, and the escaped bytes are UTF-8 text in
// comments.
const char* const kSample[] = {
    "/*",
    " * list.c - a small linked list with a command loop",
    " * \xe4\xbd\x9c\xe8\x80\x85\xef\xbc\x9a\xe7\xa4\xba\xe4\xbe\x8b\xe7\xa8\x8b\xe5\xba\x8f",
    " */",
    "#include <stdio.h>",
    "#include <stdlib.h>",
    "#include <string.h>",
    "",
    "#define MAX_ITEMS 1024",
    "#define CHECK(x) do { if (!(x)) { fprintf(stderr, \"failed: %s\\n\", #x); \\",
    "        exit(1); } } while (0)",
    "",
    "typedef struct node {",
    "    int value;              /* the payload */",
    "    struct node *next;      // next in the list",
    "} node_t;",
    "",
    "static node_t *push(node_t *head, int value)",
    "{",
    "    node_t *n = malloc(sizeof *n);",
    "    CHECK(n != NULL);",
    "    n->value = value;",
    "    n->next = head;",
    "    return n;",
    "}",
    "",
    "static double average(const node_t *head)",
    "{",
    "    long sum = 0;",
    "    unsigned count = 0;",
    "    for (const node_t *p = head; p; p = p->next) {",
    "        sum += p->value;",
    "        ++count;",
    "    }",
    "    return count ? (double)sum / count : 0.0;",
    "}",
    "",
    "int main(int argc, char **argv)",
    "{",
    "    node_t *list = NULL;",
    "    char line[256];",
    "    // \xe8\xaf\xbb\xe5\x85\xa5\xe6\x95\xb0\xe5\xad\x97\xef\xbc\x8c\xe7\x9b\xb4\xe5\x88\xb0\xe6\x96\x87\xe4\xbb\xb6\xe7\xbb\x93\xe6\x9d\x9f",
    "    while (fgets(line, sizeof line, stdin) != NULL) {",
    "        if (line[0] == '#' || line[0] == '\\n')",
    "            continue;",
    "        int v = (int)strtol(line, NULL, 10);",
    "        if (v > 0x7FFF || v < -32768) {",
    "            printf(\"out of range: %d\\n\", v);",
    "            break;",
    "        }",
    "        list = push(list, v);",
    "    }",
    "    printf(\"average = %.3f, limit = %d\\n\", average(list), MAX_ITEMS);",
    "    switch (argc) {",
    "    case 1: return 0;",
    "    default: return argv[1][0] == 'q' ? 2 : 1;",
    "    }",
    "}",
    "",
};

// The views in lines point into bytes, so bytes must not change once they are made, and a copy's
// views would still refer to the source object.
struct SText {
    std::string bytes;
    std::vector<std::string_view> lines;
    int nMaxLength = 0;
};

// About 4 MB of the sample, repeated.
const SText& Text()
{
    // Built once, on the first call. Both benchmarks call this before their timed loops, so the
    // building is not measured and both read the same input.
    static const SText text = [] {
        SText t;
        // Offsets are kept while bytes grows, because a reallocation would leave views taken now
        // dangling.
        std::vector<std::pair<size_t, size_t>> spans;
        // The size is tested only between whole copies of the sample, so the text passes 4 MiB by
        // less than one copy and never stops inside one.
        while (t.bytes.size() < (4u << 20)) {
            for (const char* psz : kSample) {
                const std::string_view line(psz);
                spans.emplace_back(t.bytes.size(), line.size());
                t.bytes += line;
                t.bytes += '\n';
                t.nMaxLength = std::max(t.nMaxLength, static_cast<int>(line.size()));
            }
        }
        // The string has its final size here, so pointers into it hold; returning t keeps its heap
        // buffer.
        for (const auto& [nOffset, nLength] : spans)
            t.lines.emplace_back(t.bytes.data() + nOffset, nLength);
        return t;
    }();
    return text;
}

// Line ends are left out, as the colouriser is not given them: "{" counts 1 byte though it takes 2
// in the text.
std::int64_t LineBytes(const SText& text)
{
    std::int64_t n = 0;
    for (std::string_view line : text.lines)
        n += static_cast<std::int64_t>(line.size());
    return n;
}

void BM_StateOnly(benchmark::State& bench)
{
    const SText& text = Text();
    for (auto _ : bench) {
        // Each pass restarts from state 0, then every line needs the state its predecessor
        // returned, so the lines must run in order.
        std::uint32_t dwState = 0;
        for (std::string_view line : text.lines)
            dwState = ColorizeCLineState(dwState, line);
        benchmark::DoNotOptimize(dwState);
    }
    bench.SetBytesProcessed(bench.iterations() * LineBytes(text));
}
BENCHMARK(BM_StateOnly)->Unit(benchmark::kMillisecond);

void BM_WithRuns(benchmark::State& bench)
{
    const SText& text = Text();
    // Sized for the longest line and allocated before timing: the 72-byte CHECK line gives 3 * 72
    // + 1 = 217 entries, reused for every line.
    std::vector<SColorRun> runs(3 * static_cast<size_t>(text.nMaxLength) + 1);
    for (auto _ : bench) {
        std::uint32_t dwState = 0;
        for (std::string_view line : text.lines) {
            int nCount = 0;
            dwState = ColorizeCLine(dwState, line, runs.data(), nCount);
            benchmark::DoNotOptimize(nCount);
        }
        benchmark::DoNotOptimize(runs.data());
        benchmark::DoNotOptimize(dwState);
    }
    // The same byte count as the state-only pass, so the two rates compare directly.
    bench.SetBytesProcessed(bench.iterations() * LineBytes(text));
}
BENCHMARK(BM_WithRuns)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
