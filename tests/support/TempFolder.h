#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <stdlib.h>

// A fresh private folder under the system's temporary folder, removed with everything in it.
struct CTempFolder {
    std::filesystem::path path;

    // bInMemory: under /dev/shm where there is one, for tests that save very often.
    explicit CTempFolder(bool bInMemory = false)
    {
        std::error_code ec;
        const std::filesystem::path base = bInMemory && std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::string pattern = (base / "tarn-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path = pattern;
    }
    ~CTempFolder()
    {
        std::error_code ec;
        if (path.empty())
            return;
        // A test may have taken its own rights away to see a refusal.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::filesystem::path& Folder() const { return path; }
    std::string str() const { return path.string(); }
    // A name inside the folder.
    std::string Path(const std::string& name) const { return (path / name).string(); }
};
