// A stand-in for libFuzzer where clang is missing: runs random inputs through the fuzz
// target for a set time or number of runs, or replays the input files it is given.
//   fuzz_buffer [-max_total_time=SECONDS] [-runs=N] [-seed=N] [FILE...]
// An input that fails is written to fuzz-failure-SEED-RUN.bin before the target aborts.
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#if defined(__has_include)
#if __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define TARN_HAS_SANITIZER_CALLBACK 1
#endif
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize);

namespace {

std::vector<std::uint8_t> g_current;
std::string g_failurePath;

void SaveCurrentInput()
{
    std::ofstream(g_failurePath, std::ios::binary)
        .write(reinterpret_cast<const char*>(g_current.data()), std::streamsize(g_current.size()));
    std::fprintf(stderr, "input written to %s\n", g_failurePath.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    long nSeconds = 60;
    long long nRuns = -1;
    std::uint64_t nSeed = std::random_device{}();
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "-max_total_time=", 16) == 0)
            nSeconds = std::atol(argv[i] + 16);
        else if (std::strncmp(argv[i], "-runs=", 6) == 0)
            nRuns = std::atoll(argv[i] + 6);
        else if (std::strncmp(argv[i], "-seed=", 6) == 0)
            nSeed = std::strtoull(argv[i] + 6, nullptr, 10);
        else if (argv[i][0] != '-')
            files.emplace_back(argv[i]);
    }
    if (!files.empty()) {
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            std::printf("%s: passed\n", file.c_str());
        }
        return 0;
    }

    std::mt19937_64 rng(nSeed);
    std::printf("seed %llu, %ld s\n", static_cast<unsigned long long>(nSeed), nSeconds);
    // A failing check aborts; a sanitizer report ends the program through its callback.
    std::signal(SIGABRT, [](int) {
        SaveCurrentInput();
        std::_Exit(1);
    });
#if defined(TARN_HAS_SANITIZER_CALLBACK)
    __sanitizer_set_death_callback(SaveCurrentInput);
#endif
    const auto start = std::chrono::steady_clock::now();
    long long n = 0;
    for (; nRuns < 0 || n < nRuns; ++n) {
        const auto elapsed = std::chrono::steady_clock::now() - start;
        if (nRuns < 0 && elapsed >= std::chrono::seconds(nSeconds))
            break;
        g_current.resize(std::size_t(rng() % 4096));
        for (auto& b : g_current)
            b = std::uint8_t(rng());
        g_failurePath = "fuzz-failure-" + std::to_string(nSeed) + "-" + std::to_string(n) + ".bin";
        LLVMFuzzerTestOneInput(g_current.data(), g_current.size());
        if (n % 10000 == 0 && n)
            std::printf("%lld runs\n", n);
    }
    std::printf("Done %lld runs in %lld s: no failure\n", n,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count()));
    return 0;
}
