#pragma once

#include <chrono>
#include <functional>
#include <thread>

// Takes steps until done() holds; false if it still does not after the deadline. The
// deadline only ends a test that would otherwise hang: it is generous on purpose and is no
// measure of speed (that belongs in the benchmarks).
inline bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      std::chrono::milliseconds deadline = std::chrono::seconds(30))
{
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        step();
    }
    return true;
}

// The same for work that happens elsewhere (another process, another thread): a short sleep
// a step.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(30))
{
    return WaitUntil(done, [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); }, deadline);
}
