// The help while typing on a big file (default 5,000 lines of SampleSource, ending in a
// main that uses a struct): what the pause after typing costs (the live check by tcc and the
// format checks), what the popup waits for without the language server (the document's names
// and the built-ins, filtered) and with it (the text sent again after a key, then
// clangd's completion answered, first cold and then warm). Medians of the runs, in ms.
//   assist_bench [lines] [runs]
#include "SampleSource.h"
#include "assist/CLanguageServer.h"
#include "assist/CompletionModel.h"
#include "assist/FormatChecks.h"
#include "assist/LiveCheck.h"
#include "assist/LspPositions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<std::string_view> Split(const std::string& text)
{
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (true) {
        const size_t end = rest.find('\n');
        lines.push_back(rest.substr(0, end));
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

template <typename F>
double Time(int runs, F f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        f(i);
        times.push_back(Ms(Clock::now() - start));
    }
    return Median(times);
}

} // namespace

int main(int argc, char** argv)
{
    const size_t lineCount = argc > 1 ? size_t(std::atol(argv[1])) : 5000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
    std::string text = "#include <stdio.h>\n";
    for (size_t i = 0; i + 9 < lineCount; ++i)
        text += samplesource::Line(i) + "\n";
    text += "int main(void)\n{\n    struct point_0 pt;\n    int counter_total = 0;\n    pt.x = 1;\n    cou\n"
            "    return 0;\n}\n";
    const auto lines = Split(text);
    std::printf("%zu lines, %zu bytes, %d runs\n", lines.size(), text.size(), runs);
    if (FILE* load = std::fopen("/proc/loadavg", "r")) {
        char buffer[64] = {};
        if (std::fgets(buffer, sizeof buffer, load))
            std::printf("load average: %s", buffer);
        std::fclose(load);
    }

    std::printf("after the pause: tcc live check        %8.1f ms\n",
                Time(runs, [&](int) { RunLiveCheck("tcc", text, lines, "/tmp"); }));
    std::printf("after the pause: format checks         %8.2f ms\n",
                Time(runs, [&](int) { CheckFormatCalls(lines); }));
    std::printf("popup, no server: names + filter       %8.2f ms\n",
                Time(runs, [&](int) { FilterCompletions(FallbackCompletions(lines, "cou"), "cou"); }));

    CLanguageServer server({});
    const std::string uri = "file:///tmp/tarnc-assist-bench.c";
    const int mainLine = int(lines.size()) - 4;
    const SLspPosition at{mainLine, 7};
    auto ask = [&](const std::vector<std::string_view>& textLines) {
        const auto start = Clock::now();
        server.SyncDocument(uri, textLines);
        bool done = false;
        size_t count = 0;
        server.RequestCompletion(uri, at, [&](bool ok, std::vector<SCompletionItem> items) {
            done = true;
            count = ok ? items.size() : 0;
        });
        while (!done && Ms(Clock::now() - start) < 60000)
            server.Pump(5);
        return std::make_pair(Ms(Clock::now() - start), count);
    };
    const auto cold = ask(lines);
    std::printf("popup, clangd cold (first parse)       %8.1f ms (%zu items)\n", cold.first, cold.second);
    std::vector<double> warm;
    size_t items = 0;
    for (int i = 0; i < runs; ++i) {
        // A key typed in the middle of the file: the whole text goes again.
        std::string edited = text;
        edited.insert(edited.size() / 2, "// " + std::to_string(i) + "\n");
        const auto editedLines = Split(edited);
        const SLspPosition moved{mainLine + 1, 7};
        const auto start = Clock::now();
        server.SyncDocument(uri, editedLines);
        bool done = false;
        server.RequestCompletion(uri, moved, [&](bool ok, std::vector<SCompletionItem> list) {
            done = true;
            items = ok ? list.size() : 0;
        });
        while (!done && Ms(Clock::now() - start) < 60000)
            server.Pump(5);
        warm.push_back(Ms(Clock::now() - start));
    }
    std::printf("popup, clangd after an edit            %8.1f ms (%zu items)\n", Median(warm), items);
    return 0;
}
