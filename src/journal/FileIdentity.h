#pragma once

#include <atomic>
#include <cstdint>
#include <string>

// What tells a file again: its size, its change time and a hash of its bytes.
struct SFileIdentity {
    std::uint64_t nSize = 0;
    std::int64_t nMtimeNs = 0;
};

// False when the file cannot be examined (gone, not a regular file).
bool StatFile(const std::string& path, SFileIdentity& id);
// The hash of the file's bytes; false when it cannot be read, or when *pStop turns true
// while it is being read.
bool HashFile(const std::string& path, std::uint64_t& nHash, const std::atomic<bool>* pStop = nullptr);
