#pragma once

#include <cstddef>
#include <string_view>

// A journal file's bytes, mapped read-only: a snapshot may be the size of the whole text.
class CMappedJournal {
public:
    explicit CMappedJournal(int fd);
    ~CMappedJournal();
    CMappedJournal(const CMappedJournal&) = delete;
    CMappedJournal& operator=(const CMappedJournal&) = delete;
    std::string_view Bytes() const { return {static_cast<const char*>(m_p), m_n}; }

private:
    void* m_p = nullptr;
    std::size_t m_n = 0;
};
