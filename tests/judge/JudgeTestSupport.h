#pragma once

// Temporary folders and programs compiled by tcc for the judge's tests.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace judgetest {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir()
    {
        std::string pattern = (fs::temp_directory_path() / "tarn-judge-XXXXXX").string();
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir()
    {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
};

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
