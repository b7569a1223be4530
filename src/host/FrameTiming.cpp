/*
 * Writes timestamped event lines to stderr when the environment asks for them. ViewPainted only
 * stores a view's numbers; FrameFlushed reports them after the flush.
 */
#include "host/FrameTiming.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace frametiming {
namespace {

// Read once at start-up; only presence counts, so an empty value turns it on too.
const bool g_bEnabled = std::getenv("TARNC_FRAME_TIMES") != nullptr;
bool g_bViewPainted = false;
int g_nFirstLine = 0;
int g_nLineTotal = 0;

} // namespace

bool Enabled()
{
    return g_bEnabled;
}

void Note(const char* event, long long a, long long b)
{
    if (!g_bEnabled)
        return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    char line[160];
    const int n = std::snprintf(line, sizeof line, "tarnc-time %s %lld %lld %lld\n", event,
                                static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec, a, b);
    // One write per line, unbuffered: the reader sees it the moment it happens.
    if (n > 0 && ::write(STDERR_FILENO, line, std::size_t(n)) < 0)
        return;
}

void ViewPainted(int nFirstLine, int nLineTotal)
{
    if (!g_bEnabled)
        return;
    // Several paints before one flush give a single frame line, with the last paint's numbers.
    g_bViewPainted = true;
    g_nFirstLine = nFirstLine;
    g_nLineTotal = nLineTotal;
}

void FrameFlushed()
{
    if (!g_bEnabled || !g_bViewPainted)
        return;
    // Cleared so that a flush with no new view paint writes nothing.
    g_bViewPainted = false;
    Note("frame", g_nFirstLine, g_nLineTotal);
}

} // namespace frametiming
