/*
 * Runs a program on test cases through a helper process and turns what comes back into verdicts.
 * Start copies the set and launches workers; each takes the next index from a shared counter,
 * calls RunCase and reports under a lock, and the last to finish calls allDone. RunCase supplies
 * the input from memory, collects output and the helper's report over two pipes, then tests the
 * possible outcomes in a fixed order. Stop only raises a flag, seen by workers before a case and
 * by RunCase while it polls. The destructor raises it and joins the threads.
 */
#include "judge/CJudgeRunner.h"

#include "console/ProgramEndReport.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The helper's report after parsing. The defaults stand when a line never came, which lets RunCase
// notice a helper that died before finishing.
struct SHelperReport {
    bool ended = false;   // "S" arrived
    int execErrno = 0;    // "E" arrived
    int status = 0;
    long peakKb = 0;
    long long cpuMicros = 0, wallMicros = 0;
    // RunCase reads 'M' as killed for memory and 'T' as killed for time; with other letters the
    // figures and the status decide.
    char killed = '0';
};

SHelperReport ParseReport(const std::string& text)
{
    SHelperReport report;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("E ", 0) == 0) {
            report.execErrno = std::atoi(line.c_str() + 2);
        } else if (line.rfind("S ", 0) == 0) {
            char killed = '0';
            // All five fields are needed before the report counts as complete. "S 0 2048 15000
            // 20000 0" means status 0, a peak of 2048 KB, 15 ms of processor time, 20 ms of wall
            // time and no kill letter.
            if (std::sscanf(line.c_str() + 2, "%d %ld %lld %lld %c", &report.status, &report.peakKb,
                            &report.cpuMicros, &report.wallMicros, &killed) == 5) {
                report.ended = true;
                report.killed = killed;
            }
        }
    }
    return report;
}

bool WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

// For failures around the program rather than in it. The index stays 0 here; Worker fills it in.
SCaseResult NotRun(std::string why)
{
    SCaseResult result;
    result.verdict = EVerdict::NotRun;
    result.detail = std::move(why);
    return result;
}

} // namespace

std::string JudgeHelperPath()
{
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return {};
    // readlink writes no terminating zero, so the string is built from the returned length. For
    // /opt/x/tarn the slash is at 6, and the first 7 characters, "/opt/x/", are kept.
    std::string path(self, std::size_t(n));
    path = path.substr(0, path.rfind('/') + 1) + "tarnc-judge";
    return ::access(path.c_str(), X_OK) == 0 ? path : std::string();
}

// Prepares the input and pipes, spawns the helper, reads both pipes until the report ends, reaps
// the helper, drains leftover output and then judges. It is static and touches no member, so
// several workers can run it at once.
SCaseResult CJudgeRunner::RunCase(const std::string& helper, const std::string& program,
                                  const STestCase& testCase, const SJudgeLimits& limits,
                                  const std::atomic<bool>& stop)
{
    if (helper.empty() || ::access(helper.c_str(), X_OK) != 0)
        return NotRun("找不到测试用的辅助程序 tarnc-judge，请重新安装程序。");
    if (::access(program.c_str(), X_OK) != 0)
        return NotRun("程序无法运行：" + std::string(std::strerror(errno)) + "。");

    // The input is a file (in memory): a program that reads past it finds its end.
    const int input = ::memfd_create("tarn-case-input", MFD_CLOEXEC);
    // Writing leaves the offset at the end, and the child shares that offset: without the rewind
    // it would read an empty input.
    if (input < 0 || !WriteAll(input, testCase.input) || ::lseek(input, 0, SEEK_SET) != 0) {
        // Saved before close, which may change errno.
        const std::string why = std::strerror(errno);
        if (input >= 0)
            ::close(input);
        return NotRun("无法准备输入：" + why + "。");
    }
    int output[2], report[2];
    if (::pipe2(output, O_CLOEXEC) != 0) {
        ::close(input);
        return NotRun("无法创建管道：" + std::string(std::strerror(errno)) + "。");
    }
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ::close(input);
        ::close(output[0]);
        ::close(output[1]);
        return NotRun("无法创建管道：" + std::string(std::strerror(errno)) + "。");
    }
    // A wide pipe: the program is not stopped every 64 KB to wait for us to be scheduled.
    ::fcntl(output[1], F_SETPIPE_SZ, 1 << 20);
    const int devnull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);

    // Started by posix_spawn, which shares our memory until the exec instead of copying its
    // page tables: forking a runner that holds large cases would cost more than a program.
    constexpr int kReportFd = 3;
    std::vector<std::string> args = {helper, std::to_string(kReportFd),
                                     std::to_string(limits.timeLimitMs),
                                     std::to_string(limits.memoryLimitMb), program};
    // These point into the strings of args, so args must not change before the spawn. The closing
    // null marks the end of the list for exec.
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // The report's end must not already be the number it is given in the child.
    const int reportEnd = ::fcntl(report[1], F_DUPFD_CLOEXEC, kReportFd + 1);
    ::close(report[1]);
    report[1] = reportEnd;

    // The actions run in the order they are added. Copies made by dup2 lack close-on-exec, so 0 to
    // 3 survive the exec while the originals do not; closefrom has to come last, as it would close
    // the sources.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    // Standard error is discarded so that it is not judged as output. If /dev/null could not be
    // opened, it shares the output pipe.
    posix_spawn_file_actions_adddup2(&actions, devnull >= 0 ? devnull : output[1], 2);
    posix_spawn_file_actions_adddup2(&actions, reportEnd, kReportFd);
    // No other descriptor of ours (another case's pipe) may outlive the exec.
    posix_spawn_file_actions_addclosefrom_np(&actions, kReportFd + 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0); // a group of its own, led by the helper
    // A blocked or ignored signal stays so across exec. An empty mask and a default SIGPIPE keep
    // our own signal settings out of the child.
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Attributes set above take effect only when their flag is given here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno.
    const int spawnError = reportEnd < 0 ? errno
                                         : ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(input);
    ::close(output[1]);
    // Our copies of the write ends have to go: while one is open, its pipe never reports its end,
    // and the loop below would not finish.
    if (reportEnd >= 0)
        ::close(reportEnd);
    if (devnull >= 0)
        ::close(devnull);
    if (spawnError != 0) {
        ::close(output[0]);
        ::close(report[0]);
        return NotRun("无法创建新进程：" + std::string(std::strerror(spawnError)) + "。");
    }

    SCaseResult result;
    std::string reportText;
    bool outputCut = false, outputOpen = true, reportOpen = true, stopped = false;
    char chunk[65536];
    // Runs until the report pipe ends, not the output pipe, since a process left behind can hold
    // the output open. poll skips a descriptor of -1, which takes a finished output out of the
    // wait.
    while (reportOpen) {
        pollfd fds[2] = {{report[0], POLLIN, 0}, {outputOpen ? output[0] : -1, POLLIN, 0}};
        // The 50 ms limit lets a stop be noticed even when nothing arrives.
        const int ready = ::poll(fds, 2, 50);
        if (stop && !stopped) {
            stopped = true;
            ::kill(-pid, SIGKILL);
        }
        if (ready <= 0)
            continue;
        if (fds[1].revents) {
            const ssize_t n = ::read(output[0], chunk, sizeof chunk);
            if (n > 0) {
                // Output never grows past the limit, so this cannot wrap below zero. With 100
                // bytes of room and 300 arriving, 100 are kept and the group is killed; later
                // output is read but dropped.
                const std::size_t room = std::size_t(SJudgeLimits::kOutputLimitBytes) - result.output.size();
                if (std::size_t(n) > room && !outputCut) {
                    result.output.append(chunk, room);
                    outputCut = true;
                    ::kill(-pid, SIGKILL);
                } else if (!outputCut) {
                    result.output.append(chunk, std::size_t(n));
                }
            } else if (n == 0 || errno != EINTR) {
                outputOpen = false;
            }
        }
        if (fds[0].revents) {
            const ssize_t n = ::read(report[0], chunk, sizeof chunk);
            if (n > 0)
                reportText.append(chunk, std::size_t(n));
            else if (n == 0 || errno != EINTR)
                reportOpen = false;
        }
    }
    // The helper has ended: whatever the program left behind in its group goes with it.
    ::kill(-pid, SIGKILL);
    // Reaped only after the kill above: until then the helper's process number stays taken, so the
    // signal cannot reach an unrelated group. This status is not used; the program's own comes in
    // the report.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A process that left the group may still hold the output open: read only what is there.
    while (outputOpen && !outputCut) {
        pollfd fd{output[0], POLLIN, 0};
        // A silence of 100 ms ends the draining, so a lingering process cannot hold up the verdict
        // by staying quiet.
        if (::poll(&fd, 1, 100) <= 0)
            break;
        const ssize_t n = ::read(output[0], chunk, sizeof chunk);
        if (n <= 0)
            break;
        const std::size_t room = std::size_t(SJudgeLimits::kOutputLimitBytes) - result.output.size();
        result.output.append(chunk, std::min(room, std::size_t(n)));
        if (std::size_t(n) > room)
            outputCut = true;
    }
    ::close(output[0]);
    ::close(report[0]);

    const SHelperReport ended = ParseReport(reportText);
    result.memoryKb = ended.peakKb;
    result.seconds = double(ended.cpuMicros) / 1e6;
    result.wallSeconds = double(ended.wallMicros) / 1e6;
    const long long limitMicros = (long long)limits.timeLimitMs * 1000;
    // The order decides which cause wins. A stop or an output cut kills the whole group, so the
    // report may lack its S line; both are tested before that lack is put down to the helper.
    if (stopped) {
        result.verdict = EVerdict::Stopped;
    } else if (ended.execErrno) {
        result.verdict = EVerdict::RuntimeError;
        result.detail = "程序无法运行：" + std::string(std::strerror(ended.execErrno)) + "。";
    } else if (outputCut) {
        result.verdict = EVerdict::OutputLimit;
        result.detail = "输出超过 " + std::to_string(SJudgeLimits::kOutputLimitBytes / (1024 * 1024)) +
                        " MB，程序已被结束。";
    } else if (!ended.ended) {
        result.verdict = EVerdict::NotRun;
        result.detail = "测试用的辅助程序意外结束。";
    } else if (ended.killed == 'M' || ended.peakKb > long(limits.memoryLimitMb) * 1024) {
        // The peak counts even without a kill letter: with a limit of 256 MB, which is 262144 KB,
        // a peak of 262145 KB is over.
        result.verdict = EVerdict::MemoryLimit;
        result.detail = "内存超过 " + std::to_string(limits.memoryLimitMb) + " MB。";
    } else if (ended.killed == 'T' || ended.cpuMicros > limitMicros ||
               (WIFSIGNALED(ended.status) && WTERMSIG(ended.status) == SIGXCPU)) {
        // Processor time is compared, not wall time. With 1000 ms, 1000000 microseconds still pass
        // and 1000001 do not. SIGXCPU is the system's signal for used-up processor time, so it
        // belongs here and not among the crashes.
        result.verdict = EVerdict::TimeLimit;
        result.detail = "运行时间超过 " + programend::FormatSeconds(limits.timeLimitMs / 1000.0) + " 秒。";
    } else if (WIFSIGNALED(ended.status)) {
        const int signal = WTERMSIG(ended.status);
        result.verdict = EVerdict::RuntimeError;
        result.detail = "程序因信号 " + programend::SignalName(signal) + " 而终止。";
        if (std::string explanation = programend::SignalExplanation(signal); !explanation.empty())
            result.detail += explanation;
    } else if (WEXITSTATUS(ended.status) != 0) {
        // Tested before the output is compared, so even a correct answer fails when the program
        // returns nonzero.
        result.verdict = EVerdict::RuntimeError;
        result.detail = "程序的返回值是 " + std::to_string(WEXITSTATUS(ended.status)) +
                        "，不是 0（main 应该返回 0）。";
    } else {
        result.difference = outputcompare::Compare(testCase.expected, result.output, limits.exactCompare);
        result.verdict = result.difference.same ? EVerdict::Accepted : EVerdict::WrongAnswer;
        result.detail = result.difference.sentence;
    }
    return result;
}

CJudgeRunner::~CJudgeRunner()
{
    Stop();
    Wait();
}

bool CJudgeRunner::Start(const std::string& program, const STestSet& set, CaseDone caseDone,
                         std::function<void()> allDone, int parallel)
{
    if (m_running)
        return false;
    Wait(); // threads of the run before, already finished
    m_program = program;
    m_set = set;
    m_caseDone = std::move(caseDone);
    m_allDone = std::move(allDone);
    m_stop = false;
    m_next = 0;
    if (parallel <= 0)
        parallel = int(std::max(1u, std::thread::hardware_concurrency()));
    // Never more workers than cases, but at least one: 8 processors and 3 cases give 3, and an
    // empty set gives one worker that finds nothing and still calls allDone.
    const int workers = std::max(1, std::min(parallel, int(set.cases.size())));
    // The full count is set before the first thread starts; counting up in the loop could let a
    // quick worker reach zero while others are still to come.
    m_workersLeft = workers;
    m_running = true;
    for (int i = 0; i < workers; ++i)
        m_threads.emplace_back([this] { Worker(); });
    return true;
}

void CJudgeRunner::Worker()
{
    for (;;) {
        // An atomic step hands each index to one worker. Numbers past the end merely end the
        // worker that draws them.
        const int index = m_next++;
        if (index >= int(m_set.cases.size()))
            break;
        SCaseResult result;
        // After a stop the remaining indices are still walked through, so caseDone is told of each
        // case.
        if (m_stop)
            result.verdict = EVerdict::Stopped;
        else
            result = RunCase(m_helper, m_program, m_set.cases[std::size_t(index)], m_set.limits, m_stop);
        result.index = index;
        // Keeps the callbacks one at a time. They come in order of finishing, not of index, and a
        // slow one holds up the other workers' reports.
        std::lock_guard lock(m_reportLock);
        if (m_caseDone)
            m_caseDone(result);
    }
    // Only the last worker sees zero, and by then the others have made their reports.
    if (--m_workersLeft == 0) {
        std::function<void()> allDone;
        {
            std::lock_guard lock(m_reportLock);
            allDone = m_allDone;
        }
        // Cleared first, so allDone already finds IsRunning() false. The copy lets it run without
        // the lock held.
        m_running = false;
        if (allDone)
            allDone();
    }
}

void CJudgeRunner::Wait()
{
    for (std::thread& thread : m_threads)
        if (thread.joinable() && thread.get_id() != std::this_thread::get_id())
            thread.join();
    m_threads.clear();
}
