/*
 * Reads a folder of test files into a set and writes a set back. Load scans the folder, sorts the
 * inputs, pairs each with its expected output and reads the limits, collecting troubles as
 * sentences instead of giving up. Save writes the cases and limits first and removes stale files
 * only afterwards, so a failed write leads to no removal. The files listed by Load can be given to
 * Save as replacedFiles, so that cases read under other names do not stay beside the numbered
 * ones.
 */
#include "judge/CaseStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace casestore {

namespace {

// Nine digits at most, so that std::stol cannot overflow: 999999999 fits even in 32 bits. A longer
// run of digits is ordered as an ordinary name.
bool IsNumber(const std::string& s)
{
    return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Numbers by value first, then other names as bytes.
bool NameBefore(const std::string& a, const std::string& b)
{
    const bool na = IsNumber(a), nb = IsNumber(b);
    if (na != nb)
        return na;
    // By value, 2 comes before 10. Equal values fall back to bytes, 01 before 1, so two different
    // names never tie.
    if (na)
        return std::stol(a) != std::stol(b) ? std::stol(a) < std::stol(b) : a < b;
    return a < b;
}

bool ReadWhole(const fs::path& path, std::string& text, std::string& why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    text.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        text.append(chunk, std::size_t(n));
    }
    ::close(fd);
    return true;
}

// Writes beside the target and renames over it, so that a failed write leaves the old file.
bool WriteWhole(const fs::path& path, const std::string& text, std::string& error)
{
    // In the same folder, because rename replaces a file in one step only within one file system.
    const fs::path temporary = path.string() + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            done += std::size_t(n);
    }
    // Flushed before the rename, so that the final name is not given to data that has yet to reach
    // the disk.
    if (ok)
        ok = ::fsync(fd) == 0;
    // Kept because close may change errno. If ok is still true at the message, the rename failed
    // and the current errno is the one to show.
    const int saved = errno;
    if (fd >= 0)
        ::close(fd);
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0)
        return true;
    error = "无法写入测试文件 " + path.string() + "：" + std::strerror(ok ? errno : saved);
    ::unlink(temporary.c_str());
    return false;
}

int IntSetting(const std::string& text, const std::string& key, int fallback, int low, int high)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // The key has to open the line with "=" right behind it; section headings and other lines
        // are passed over. A value that is out of range or no number is skipped too, so a later
        // line with the same key can still count, and otherwise the fallback stands.
        if (line.rfind(key + "=", 0) != 0)
            continue;
        try {
            const long value = std::stol(line.substr(key.size() + 1));
            if (value >= low && value <= high)
                return int(value);
        } catch (...) {
        }
    }
    return fallback;
}

} // namespace

std::string FolderFor(const std::string& sourcePath)
{
    fs::path path(sourcePath);
    // Only the last extension goes: x.1.c becomes x.1.tests.
    if (path.filename().has_extension())
        path.replace_extension();
    return path.string() + ".tests";
}

SCaseLoad Load(const std::string& folder)
{
    SCaseLoad load;
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return load;
    load.folderFound = true;
    std::vector<std::string> stems;
    std::set<std::string> names;
    // Stepping with an error code ends the loop on trouble instead of throwing; the names gathered
    // so far are still loaded.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        names.insert(name.string());
        if (name.extension() == ".in" && name.stem() != "")
            stems.push_back(name.stem().string());
    }
    if (ec)
        load.problems.push_back("无法读取测试文件夹 " + folder + "：" + ec.message());
    std::sort(stems.begin(), stems.end(), NameBefore);
    for (const std::string& stem : stems) {
        STestCase testCase;
        std::string why;
        const fs::path input = fs::path(folder) / (stem + ".in");
        if (!ReadWhole(input, testCase.input, why)) {
            load.problems.push_back("无法读取 " + input.string() + "：" + why + "，这个测试没有载入。");
            continue;
        }
        load.files.push_back(input.string());
        // The .out file wins when both exist. With neither, this path stays on .out, is not found
        // in names and gives an empty expected output with a notice.
        fs::path expected = fs::path(folder) / (stem + ".out");
        if (!names.count(stem + ".out") && names.count(stem + ".ans"))
            expected = fs::path(folder) / (stem + ".ans");
        if (!names.count(expected.filename().string())) {
            load.problems.push_back("测试 " + stem + " 没有期望输出（" + stem + ".out 或 " + stem +
                                    ".ans），当作空输出。");
        } else if (!ReadWhole(expected, testCase.expected, why)) {
            load.problems.push_back("无法读取 " + expected.string() + "：" + why + "，这个测试没有载入。");
            // Takes back the input listed above: a case that was not loaded must not be among the
            // files that saving replaces.
            load.files.pop_back();
            continue;
        } else {
            load.files.push_back(expected.string());
        }
        load.set.cases.push_back(std::move(testCase));
    }
    std::string limits;
    std::string why;
    // A limits file that cannot be read is no problem to report; the defaults simply stay.
    if (ReadWhole(fs::path(folder) / kLimitsFile, limits, why)) {
        SJudgeLimits& l = load.set.limits;
        l.timeLimitMs = IntSetting(limits, "TimeLimitMs", l.timeLimitMs, 1, 600000);
        l.memoryLimitMb = IntSetting(limits, "MemoryLimitMb", l.memoryLimitMb, 1, 65536);
        l.exactCompare = IntSetting(limits, "ExactCompare", 0, 0, 1) == 1;
    }
    return load;
}

bool Save(const std::string& folder, const STestSet& set, std::string& error,
          const std::vector<std::string>& replacedFiles)
{
    std::error_code ec;
    const bool exists = fs::is_directory(folder, ec);
    // Nothing worth keeping, so no folder is created for it.
    if (!exists && set.cases.empty() && set.limits == SJudgeLimits())
        return true;
    if (!exists && !fs::create_directories(folder, ec)) {
        error = "无法创建测试文件夹 " + folder + "：" + ec.message();
        return false;
    }
    std::set<std::string> written;
    for (std::size_t i = 0; i < set.cases.size(); ++i) {
        // Files count from 1, so the case at index 0 becomes 1.in and 1.out.
        const std::string number = std::to_string(i + 1);
        const fs::path input = fs::path(folder) / (number + ".in");
        const fs::path output = fs::path(folder) / (number + ".out");
        // Returns before any removal. Cases written before the failure stay replaced.
        if (!WriteWhole(input, set.cases[i].input, error) || !WriteWhole(output, set.cases[i].expected, error))
            return false;
        written.insert(input.string());
        written.insert(output.string());
    }
    const SJudgeLimits& l = set.limits;
    const std::string limits = "[Limits]\nTimeLimitMs=" + std::to_string(l.timeLimitMs) +
                               "\nMemoryLimitMb=" + std::to_string(l.memoryLimitMb) +
                               "\nExactCompare=" + (l.exactCompare ? "1" : "0") + "\n";
    if (!WriteWhole(fs::path(folder) / kLimitsFile, limits, error))
        return false;
    // Only now, with the new set on disk: what is no longer a case goes.
    std::vector<fs::path> stale;
    // Collected here and removed after the walk, so the folder does not change under the iterator.
    // After saving 3 cases, 4.in, 4.out and an old 1.ans go, while sample.in stays unless it is in
    // replacedFiles.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        const std::string ext = name.extension().string();
        if ((ext == ".in" || ext == ".out" || ext == ".ans") && IsNumber(name.stem().string()) &&
            !written.count(it->path().string()))
            stale.push_back(it->path());
    }
    // Files the set was read from, and only those in this folder.
    for (const std::string& file : replacedFiles)
        if (!written.count(file) && fs::path(file).parent_path() == fs::path(folder))
            stale.emplace_back(file);
    // A failed removal is not reported, since the new set is already written. A path listed twice
    // does no harm, as removing a missing file does nothing.
    for (const fs::path& path : stale)
        fs::remove(path, ec);
    return true;
}

} // namespace casestore
