#pragma once

#include <string>
#include <string_view>

// Finding programs the way a shell would, without one.
class CExecutableSearch {
public:
    // A regular file (or a link to one) that we may execute.
    static bool IsExecutableFile(const std::string& path);
    // name inside folder, when it is executable there; otherwise empty.
    static std::string FindInFolder(std::string_view name, const std::string& folder);
    // name in the folders of searchPath (PATH syntax), first one wins; otherwise empty.
    // A name holding a slash is a path and is only checked, never searched.
    static std::string FindOnPath(std::string_view name, std::string_view searchPath);
};
