/*
 * Derives the executable's path from the source's path and lists the arguments that make the
 * compiler write there.
 */
#include "debug/DebugBuild.h"

#include <cstdint>
#include <cstdio>

namespace {

std::string FileName(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string DebugExecutablePath(const std::string& sourcePath, const std::string& cacheDir)
{
    // The whole path is hashed, so main.c in two folders gets two names. The unsigned product
    // wraps modulo 2^64.
    std::uint64_t hash = 1469598103934665603ULL; // FNV-1a: stable across runs and builds
    for (const unsigned char c : sourcePath)
        hash = (hash ^ c) * 1099511628211ULL;
    std::string stem = FileName(sourcePath);
    const auto dot = stem.rfind('.');
    // A leading dot is kept, so ".c" stays whole and "a.b.c" becomes "a.b".
    if (dot != std::string::npos && dot > 0)
        stem.resize(dot);
    // Sixteen hex digits and the terminating zero.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return cacheDir + "/" + stem + "-" + hex + ".debug";
}

std::vector<std::string> DebugCompileArgs(const std::string& sourcePath, const std::string& executable)
{
    return {"-g", "-b", "-o", executable, FileName(sourcePath)};
}
