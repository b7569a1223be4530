/*
 * Runs checks on one worker thread, fed by a job queue and emptied through a result list, both
 * under m_mutex. Submit queues a job and wakes the worker; Run checks its text with the lock
 * released, so callers don't wait for a check, then stores the result. Consumers learn of it
 * through the condition variable or the event descriptor and collect it with TakeResults.
 */
#include "assist/CBackgroundChecker.h"

#include "assist/FormatChecks.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>
#include <sys/eventfd.h>
#include <unistd.h>

CBackgroundChecker::CBackgroundChecker(std::string compiler)
    : m_compiler(std::move(compiler)), m_eventFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Started in the body, when the mutex, the queue and the descriptor that Run uses already
    // exist.
    m_thread = std::thread([this] { Run(); });
}

CBackgroundChecker::~CBackgroundChecker()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so the worker can't test the flag, miss the notify and then sleep
        // for good.
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    // A check already running is not interrupted: join waits for it, and Run then drops its
    // result. The descriptor is closed only afterwards, as the worker writes to it.
    m_thread.join();
    if (m_eventFd >= 0)
        close(m_eventFd);
}

void CBackgroundChecker::Submit(SJob job)
{
    {
        std::lock_guard lock(m_mutex);
        // The replacement goes to the back: with A and B waiting, a new A leaves B, A.
        std::erase_if(m_jobs, [&](const SJob& waiting) { return waiting.document == job.document; });
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

std::vector<CBackgroundChecker::SResult> CBackgroundChecker::TakeResults()
{
    std::lock_guard lock(m_mutex);
    uint64_t count = 0;
    // Reading resets the counter, so the descriptor stops being readable; being non-blocking, it
    // returns at once when the counter is already zero.
    if (m_eventFd >= 0)
        (void)!read(m_eventFd, &count, sizeof count);
    std::vector<SResult> results;
    results.swap(m_results);
    return results;
}

bool CBackgroundChecker::WaitForResult(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_resultReady.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !m_results.empty(); });
}

void CBackgroundChecker::Run()
{
    for (;;) {
        SJob job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        std::vector<std::string_view> lines;
        std::string_view rest(job.text);
        while (true) {
            // The lines are views into job.text, which must stay unchanged until both checks are
            // done. Text ending in a newline yields a last empty line: "a\n" gives "a" and "".
            const size_t end = rest.find('\n');
            lines.push_back(rest.substr(0, end));
            if (end == std::string_view::npos)
                break;
            rest.remove_prefix(end + 1);
        }
        SResult result;
        result.document = job.document;
        result.ticket = job.ticket;
        result.tcc = RunLiveCheck(m_compiler, job.text, lines, job.includeDir);
        result.formatMarks = CheckFormatCalls(lines);
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping)
                return;
            // An older result for the same document is of no use any more.
            std::erase_if(m_results, [&](const SResult& r) { return r.document == result.document; });
            m_results.push_back(std::move(result));
        }
        m_resultReady.notify_all();
        const uint64_t one = 1;
        if (m_eventFd >= 0)
            (void)!write(m_eventFd, &one, sizeof one);
    }
}
