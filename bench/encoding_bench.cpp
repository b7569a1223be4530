// Opening and saving a large GB18030 file against the same text in UTF-8.
//
// Two texts of about 100 MB (the size can be given in MB): C source whose comments and
// strings are Chinese, as students' files are, and a text that is Chinese throughout, the
// converter's worst case. Each is written once as UTF-8 and once as GB18030; every load and
// save is timed seven times, saves include the final fsync. On a machine shared with other
// work the wall times scatter: the fastest run and the process's CPU time (the fastest
// run's too) show the cost better than the median.
#include "buffer/CCrystalTextBuffer.h"
#include "buffer/CTextEncoding.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

std::string Generate(std::size_t nBytes, bool bDense)
{
    static const char* const kCLines[] = {
        "#include <stdio.h>",
        "/* 计算所有学生成绩的总和与平均分 */",
        "static int total_of(const int *values, int count)",
        "{",
        "    int sum = 0; // 总分",
        "    for (int i = 0; i < count; ++i) {",
        "        sum += values[i] * weight_table[i % 16];",
        "    }",
        "    printf(\"学生人数：%d，总分：%d\\n\", count, sum);",
        "    return sum; // 返回结果",
        "}",
        "",
        "struct point { double x, y; const char *label; }; /* 平面上的点 */",
        "        fprintf(stderr, \"无法打开文件 %s\\n\", file_name);",
        "    memset(scratch_area, 0, sizeof scratch_area);",
        "            next->previous = node->previous; /* 从链表中删除节点 😀 */",
    };
    static const char* const kDenseLines[] = {
        "　　计算机程序设计是一门实践性很强的课程，学习者必须多动手、多思考。",
        "第一章　数据类型、运算符与表达式：整型、实型、字符型以及它们之间的转换。",
        "数组与指针的关系十分密切，理解这一点是掌握Ｃ语言的关键所在。𠂇𠮷",
    };
    std::string out;
    out.reserve(nBytes + 200);
    std::mt19937 rng(42);
    while (out.size() < nBytes) {
        out += bDense ? kDenseLines[rng() % std::size(kDenseLines)] : kCLines[rng() % std::size(kCLines)];
        out += "\r\n";
    }
    return out;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

double CpuSeconds()
{
    timespec ts {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

struct STimes {
    std::vector<double> wall, cpu;
    void Add(double w, double c)
    {
        wall.push_back(w);
        cpu.push_back(c);
    }
    double Median() const
    {
        std::vector<double> v = wall;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
    double Fastest() const { return *std::min_element(wall.begin(), wall.end()); }
    double LeastCpu() const { return *std::min_element(cpu.begin(), cpu.end()); }
};

struct SFigures {
    STimes load, save;
    bool bIdentical;
};

SFigures Measure(const std::string& path, const std::string& out, int nExpectedEncoding)
{
    SFigures f;
    for (int i = 0; i < 7; ++i) {
        CCrystalTextBuffer buffer;
        const auto t0 = Clock::now();
        const double c0 = CpuSeconds();
        if (!buffer.LoadTextFile(path) || buffer.Encoding() != nExpectedEncoding) {
            std::printf("load of %s failed or found another encoding\n", path.c_str());
            std::exit(1);
        }
        const auto t1 = Clock::now();
        const double c1 = CpuSeconds();
        if (!buffer.SaveTextFile(out)) {
            std::printf("save failed\n");
            std::exit(1);
        }
        f.load.Add(Seconds(t0, t1), c1 - c0);
        f.save.Add(Seconds(t1, Clock::now()), CpuSeconds() - c1);
    }
    f.bIdentical = ReadFile(path) == ReadFile(out);
    return f;
}

void Report(const char* pszWhat, const STimes& u, const STimes& g)
{
    std::printf("  %s: fastest UTF-8 %.3f s, GB18030 %.3f s = %.2f x; median %.3f / %.3f s = %.2f x; "
                "CPU %.3f / %.3f s = %.2f x\n",
                pszWhat, u.Fastest(), g.Fastest(), g.Fastest() / u.Fastest(), u.Median(), g.Median(),
                g.Median() / u.Median(), u.LeastCpu(), g.LeastCpu(), g.LeastCpu() / u.LeastCpu());
}

} // namespace

int main(int argc, char** argv)
{
    const std::size_t nMB = argc > 1 ? std::size_t(std::atoi(argv[1])) : 100;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("tarn-enc-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const bool bDense : {false, true}) {
        const std::string utf8 = Generate(nMB * 1000 * 1000, bDense);
        std::string gb(CGb18030Codec::EncodedCapacity(utf8.size()), '\0');
        std::size_t nGb = 0, nBad = 0;
        CGb18030Codec codec;
        if (!codec.Encode(utf8.data(), utf8.size(), gb.data(), nGb, nBad)) {
            std::printf("the text does not encode\n");
            return 1;
        }
        gb.resize(nGb);
        // The GB18030 file is the one of about the size asked for; the UTF-8 file holds the
        // same text.
        const std::string pathUtf8 = (dir / "utf8.c").string(), pathGb = (dir / "gb.c").string();
        WriteFile(pathUtf8, utf8);
        WriteFile(pathGb, gb);
        const SFigures u = Measure(pathUtf8, (dir / "out.c").string(), ENC_UTF8);
        const SFigures g = Measure(pathGb, (dir / "out.c").string(), ENC_GB18030);
        std::printf("%s: UTF-8 %.0f MB, GB18030 %.0f MB\n", bDense ? "Chinese throughout" : "C with Chinese comments",
                    double(utf8.size()) / 1e6, double(gb.size()) / 1e6);
        Report("open", u.load, g.load);
        Report("save", u.save, g.save);
        std::printf("  saved files identical to the opened ones: UTF-8 %s, GB18030 %s\n", u.bIdentical ? "yes" : "NO",
                    g.bIdentical ? "yes" : "NO");
    }
    std::filesystem::remove_all(dir);
    return 0;
}
