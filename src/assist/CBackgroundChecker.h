#pragma once

#include "assist/AssistMark.h"
#include "assist/LiveCheck.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Runs the live checks (tcc and the format checks) on a thread of its own, one at a time,
// so that the interface never waits for tcc. A job for a document replaces that
// document's job still waiting; finished results wait in a queue, and a descriptor
// becomes readable when one is there, for the event loop to watch.
class CBackgroundChecker {
public:
    struct SJob {
        int document = 0;   // the caller's key for the document
        int ticket = 0;     // CDocumentAssist::BeginCheck
        std::string text;   // a copy of the lines joined with '\n'
        std::string includeDir;
    };
    struct SResult {
        int document = 0;
        int ticket = 0;
        SLiveCheckResult tcc;
        std::vector<SAssistMark> formatMarks;
    };

    explicit CBackgroundChecker(std::string compiler);
    ~CBackgroundChecker();
    CBackgroundChecker(const CBackgroundChecker&) = delete;
    CBackgroundChecker& operator=(const CBackgroundChecker&) = delete;

    void Submit(SJob job);
    // Readable while results wait; TakeResults empties it.
    int NotifyFd() const { return m_eventFd; }
    std::vector<SResult> TakeResults();
    // Waits up to timeoutMs for a result (tests and benchmarks).
    bool WaitForResult(int timeoutMs);

private:
    void Run();

    std::string m_compiler;
    int m_eventFd = -1;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_resultReady;
    std::deque<SJob> m_jobs;
    std::vector<SResult> m_results;
    bool m_stopping = false;
    std::thread m_thread;
};
