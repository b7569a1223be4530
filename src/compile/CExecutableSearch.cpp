/*
 * Resolves a program name to the path of an executable file, or to an empty string. FindOnPath
 * cuts the search path into folders and asks FindInFolder about each in turn; both leave the
 * verdict on a file to IsExecutableFile.
 */
#include "compile/CExecutableSearch.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
#ifdef _WIN32
constexpr char kPathSeparator = ';';
#else
constexpr char kPathSeparator = ':';
#endif
} // namespace

bool CExecutableSearch::IsExecutableFile(const std::string& path)
{
    if (path.empty())
        return false;
    std::error_code ec;
    // Follows links, so a link to a program passes; the error code keeps a missing file from
    // throwing.
    const fs::file_status st = fs::status(path, ec);
    if (ec || !fs::is_regular_file(st))
        return false;
    // One execute bit of the three is enough: mode 0644 fails, 0755 passes.
    constexpr fs::perms anyExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    return (st.permissions() & anyExec) != fs::perms::none;
}

std::string CExecutableSearch::FindInFolder(std::string_view name, const std::string& folder)
{
    if (folder.empty() || name.empty())
        return {};
    const std::string candidate = (fs::path(folder) / fs::path(name)).string();
    return IsExecutableFile(candidate) ? candidate : std::string();
}

std::string CExecutableSearch::FindOnPath(std::string_view name, std::string_view searchPath)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string_view::npos) {
        std::string path(name);
        return IsExecutableFile(path) ? path : std::string();
    }
    size_t from = 0;
    // The <= lets a trailing separator count as an empty entry: "/bin:" gives "/bin", then from is
    // 5, equal to the size, and the current folder is tried. An empty searchPath likewise means
    // the current folder alone.
    while (from <= searchPath.size()) {
        size_t to = searchPath.find(kPathSeparator, from);
        if (to == std::string_view::npos)
            to = searchPath.size();
        std::string_view folder = searchPath.substr(from, to - from);
        if (folder.empty())
            folder = "."; // as a shell reads an empty entry
        std::string found = FindInFolder(name, std::string(folder));
        if (!found.empty())
            return found;
        from = to + 1;
    }
    return {};
}
