/*
 * Compiles the edited text in a scratch folder and turns the compiler's messages into marks on its
 * lines. RunLiveCheck writes the text to a file, starts the compiler with its output going into a
 * pipe, reads until the end or the deadline, then hands the output to MarksFromCompilerOutput,
 * which itself needs no process or file. Once the folder exists, each way out of RunLiveCheck
 * removes it.
 */
#include "assist/LiveCheck.h"

#include "compile/CompilerExplanations.h"
#include "compile/CompilerMessages.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Names the file that is written and also filters the messages, so both uses must share it.
constexpr const char* kCheckedName = "live.c";

bool EndsWithName(std::string_view path, std::string_view name)
{
    if (path.size() < name.size() || path.substr(path.size() - name.size()) != name)
        return false;
    // The match has to begin at a path separator: "/tmp/a/live.c" and "live.c" fit "live.c", but
    // "olive.c" does not.
    return path.size() == name.size() || path[path.size() - name.size() - 1] == '/';
}

// The line's code, without leading and trailing blanks; the whole line when it is blank.
std::pair<int, int> CodeSpan(std::string_view line)
{
    size_t b = 0, e = line.size();
    while (b < e && (line[b] == ' ' || line[b] == '\t'))
        ++b;
    while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\t' || line[e - 1] == '\r'))
        --e;
    return {int(b), int(e)};
}

} // namespace

SLiveCheckResult MarksFromCompilerOutput(std::string_view output, std::string_view checkedName,
                                         std::span<const std::string_view> lines)
{
    SLiveCheckResult result;
    // Set even for empty output, so a text without messages still counts as checked.
    result.bRan = true;
    while (!output.empty()) {
        const size_t end = output.find('\n');
        const std::string_view text = output.substr(0, end);
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        const SCompilerMessage message = ClassifyCompilerLine(text);
        const bool error = message.kind == ECompilerMessageKind::Error;
        if (!error && message.kind != ECompilerMessageKind::Warning)
            continue;
        // Messages about included headers are dropped, since their line numbers do not refer to
        // the edited text.
        if (!message.HasLocation() || !EndsWithName(message.file, checkedName))
            continue;
        // tcc names the line after the last one for an error at the end of the file.
        const int lineIndex = lines.empty() ? 0 : std::min(message.line - 1, int(lines.size()) - 1);
        const std::string_view sourceLine = lines.empty() ? std::string_view() : lines[size_t(lineIndex)];
        SAssistMark mark;
        mark.line = lineIndex;
        mark.severity = error ? EMarkSeverity::Error : EMarkSeverity::Warning;
        mark.message = message.text;
        mark.explanation = ExplainCompilerMessage(message, sourceLine);
        if (mark.explanation.empty())
            mark.explanation = message.text;
        std::tie(mark.begin, mark.end) = CodeSpan(sourceLine);
        if (error) {
            const std::string_view wide = FindWidePunctuation(sourceLine);
            if (!wide.empty()) {
                // The subtraction needs a view into sourceLine itself, not a copy. Three bytes
                // found at offset 5 give the span 5 to 8.
                mark.begin = int(wide.data() - sourceLine.data());
                mark.end = mark.begin + int(wide.size());
            }
        }
        // tcc repeats some messages; one mark for each is enough.
        const bool repeated = std::any_of(result.marks.begin(), result.marks.end(), [&](const SAssistMark& m) {
            return m.line == mark.line && m.message == mark.message;
        });
        // Leaving before the counters move keeps errors plus warnings equal to the number of
        // marks.
        if (repeated)
            continue;
        (error ? result.errors : result.warnings)++;
        result.marks.push_back(std::move(mark));
    }
    return result;
}

// The compiler sees text, while lines only places the marks, so both must hold the same content.
SLiveCheckResult RunLiveCheck(const std::string& compiler, std::string_view text,
                              std::span<const std::string_view> lines, const std::string& includeDir,
                              int timeoutMs)
{
    SLiveCheckResult result;
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "tarnc-check-XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real path afterwards.
    if (ec || !mkdtemp(pattern.data())) {
        result.failure = "cannot make a temporary folder";
        return result;
    }
    const fs::path folder(pattern);
    const std::string source = (folder / kCheckedName).string();
    const std::string object = (folder / "live.o").string();
    {
        const int fd = open(source.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        bool written = fd >= 0;
        size_t done = 0;
        while (written && done < text.size()) {
            // write may take only part: after 4096 of 10000 bytes the next call starts at 4096 and
            // offers 5904.
            const ssize_t n = write(fd, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            written = n > 0;
            done += written ? size_t(n) : 0;
        }
        if (fd >= 0)
            close(fd);
        if (!written) {
            fs::remove_all(folder, ec);
            result.failure = "cannot write the text";
            return result;
        }
    }
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        fs::remove_all(folder, ec);
        result.failure = "no pipe";
        return result;
    }
    std::vector<std::string> args{compiler, "-c", source, "-o", object};
    if (!includeDir.empty())
        args.insert(args.begin() + 1, "-I" + includeDir);
    // These pointers lead into args, so args must not change before the spawn.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    // Both output streams share one pipe. The copies made by dup2 lose the close-on-exec flag and
    // stay open in the compiler.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    pid_t pid = -1;
    const int spawnError = posix_spawnp(&pid, compiler.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While this copy is open, the read below cannot see end of file, even after the compiler
    // exits.
    close(pipeFds[1]);
    if (spawnError != 0) {
        close(pipeFds[0]);
        fs::remove_all(folder, ec);
        result.failure = "cannot start " + compiler;
        return result;
    }
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool timedOut = false;
    for (;;) {
        // Recomputed on each round, so a slow trickle of output cannot extend the limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd fd{pipeFds[0], POLLIN, 0};
        const int ready = poll(&fd, 1, int(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[8192];
        // Reading goes on after the storage limit is reached, because a full pipe would block the
        // compiler.
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // A flood of messages says no more than its first screenful.
        if (output.size() < (1u << 20))
            output.append(buffer, size_t(n));
    }
    close(pipeFds[0]);
    if (timedOut)
        kill(pid, SIGKILL);
    int status = 0;
    // Needed after a kill too, or the child would remain as a zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Waits for the child's end, as it could still be writing live.o.
    fs::remove_all(folder, ec);
    if (timedOut) {
        result.failure = "tcc took too long";
        return result;
    }
    // A nonzero exit is no failure here: code with errors causes it, and the messages tell the
    // rest.
    if (WIFSIGNALED(status)) {
        result.failure = "tcc crashed";
        return result;
    }
    return MarksFromCompilerOutput(output, kCheckedName, lines);
}

// Zero counts are left out: 2 and 1 give "2 个错误，1 个警告", 0 and 1 give "1 个警告", 0 and 0 an empty
// string.
std::string MarkSummary(int errors, int warnings)
{
    std::string summary;
    if (errors > 0)
        summary = std::to_string(errors) + " 个错误";
    if (warnings > 0)
        summary += (summary.empty() ? "" : "，") + std::to_string(warnings) + " 个警告";
    return summary;
}
