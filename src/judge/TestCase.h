#pragma once

// A test case and the limits its program runs under.

#include <string>
#include <vector>

struct STestCase {
    std::string input;
    std::string expected;
    bool operator==(const STestCase&) const = default;
};

struct SJudgeLimits {
    int timeLimitMs = 1000;
    int memoryLimitMb = 256;
    bool exactCompare = false;
    bool operator==(const SJudgeLimits&) const = default;

    static constexpr long long kOutputLimitBytes = 64LL * 1024 * 1024;
};

// The cases of one program with their limits.
struct STestSet {
    std::vector<STestCase> cases;
    SJudgeLimits limits;
    bool operator==(const STestSet&) const = default;
};
