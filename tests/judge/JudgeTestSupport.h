#pragma once

// Temporary folders and programs compiled by tcc for the judge's tests.

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace judgetest {

namespace fs = std::filesystem;

using TempDir = CTempFolder;

inline void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compiles source with tcc; empty when that fails.
inline std::string Compile(const TempDir& dir, const std::string& name, const std::string& source)
{
    const fs::path src = dir.path / (name + ".c");
    const fs::path exe = dir.path / name;
    WriteFile(src, source);
    const std::string command = "tcc '" + src.string() + "' -o '" + exe.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return exe.string();
}

} // namespace judgetest
