#pragma once

// Runs a program against test cases: every case in its own process group under its limits,
// several at once, and the verdict of each as soon as it is known.

#include "judge/OutputCompare.h"
#include "judge/TestCase.h"
#include "judge/Verdict.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SCaseResult {
    int index = 0;             // 0-based, in the set
    EVerdict verdict = EVerdict::Pending;
    double seconds = 0;        // processor time of the program
    double wallSeconds = 0;
    long memoryKb = 0;         // peak resident memory
    std::string output;        // what it printed (at most the output limit)
    // For a runtime error: the signal or return value explained; for a wrong answer: the
    // difference's sentence; for a program that could not run: why.
    std::string detail;
    SOutputDifference difference; // for a wrong answer
};

class CJudgeRunner {
public:
    using CaseDone = std::function<void(const SCaseResult&)>;

    // helperPath: the tarnc-judge helper (JudgeHelperPath() in the program).
    explicit CJudgeRunner(std::string helperPath) : m_helper(std::move(helperPath)) {}
    ~CJudgeRunner();
    CJudgeRunner(const CJudgeRunner&) = delete;
    CJudgeRunner& operator=(const CJudgeRunner&) = delete;

    // Starts running program on every case and returns at once. caseDone is called from the
    // runner's threads, one call at a time, once for each case; allDone last, from one of them.
    // False when a run is still going.
    bool Start(const std::string& program, const STestSet& set, CaseDone caseDone,
               std::function<void()> allDone = {}, int parallel = 0);
    // Ends the running cases (their whole process groups) and the run; those not begun are
    // reported as stopped. Returns at once.
    void Stop() { m_stop = true; }
    // Blocks until the run has ended.
    void Wait();
    bool IsRunning() const { return m_running; }

    // One case, on the calling thread; stop ends it early.
    static SCaseResult RunCase(const std::string& helper, const std::string& program,
                               const STestCase& testCase, const SJudgeLimits& limits,
                               const std::atomic<bool>& stop);

private:
    void Worker();

    std::string m_helper;
    std::string m_program;
    STestSet m_set;
    CaseDone m_caseDone;
    std::function<void()> m_allDone;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_running{false};
    std::atomic<int> m_next{0};
    std::atomic<int> m_workersLeft{0};
    std::mutex m_reportLock;
};

// Where the helper is looked for: next to our own executable; empty when it is not there.
std::string JudgeHelperPath();
