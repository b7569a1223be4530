/*
 * Ties a POSIX descriptor to one owner, with -1 for none; move assignment closes the descriptor
 * held and takes over the other's.
 */
#pragma once

#include <utility>

#include <unistd.h>

// An open file descriptor, closed when its owner goes.
class CFileDescriptor {
public:
    explicit CFileDescriptor(int fd = -1) : m_fd(fd) {}
    ~CFileDescriptor() { Close(); }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(CFileDescriptor&& other) noexcept
    {
        if (this != &other) {
            Close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    int Get() const { return m_fd; }
    bool Close()
    {
        // Forgotten before the call, so a failed close is not tried again on a number since
        // reused.
        const int fd = m_fd;
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};
