#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

// An array with a movable gap: inserting or removing elements where the last change was
// costs only the elements inserted, so a per-line cache can follow edits in a text of
// millions of lines without moving its whole tail every time.
template <class T>
class CGapArray {
public:
    int Size() const { return int(m_data.size() - m_nGapLen); }
    bool Empty() const { return Size() == 0; }

    T& operator[](int i) { return m_data[Physical(i)]; }
    const T& operator[](int i) const { return m_data[Physical(i)]; }

    void Assign(int n, const T& value)
    {
        m_data.assign(std::size_t(n), value);
        m_nGapStart = std::size_t(n);
        m_nGapLen = 0;
    }
    void Clear()
    {
        m_data.clear();
        m_data.shrink_to_fit();
        m_nGapStart = m_nGapLen = 0;
    }

    // Inserts n copies of value before index nPos (nPos == Size() appends).
    void Insert(int nPos, int n, const T& value)
    {
        if (n <= 0)
            return;
        if (m_nGapLen < std::size_t(n))
            Grow(std::size_t(n));
        MoveGap(std::size_t(nPos));
        std::fill_n(m_data.begin() + std::ptrdiff_t(m_nGapStart), n, value);
        m_nGapStart += std::size_t(n);
        m_nGapLen -= std::size_t(n);
    }

    // Removes the n elements from index nPos on.
    void Erase(int nPos, int n)
    {
        if (n <= 0)
            return;
        MoveGap(std::size_t(nPos));
        m_nGapLen += std::size_t(n);
    }

    // Calls fn(T&) for the elements nFirst .. nLast - 1 in order.
    template <class Fn>
    void ForRange(int nFirst, int nLast, Fn&& fn)
    {
        for (int i = nFirst; i < nLast && i < int(m_nGapStart); ++i)
            fn(m_data[std::size_t(i)]);
        for (int i = std::max(nFirst, int(m_nGapStart)); i < nLast; ++i)
            fn(m_data[std::size_t(i) + m_nGapLen]);
    }

private:
    std::size_t Physical(int i) const
    {
        const std::size_t u = std::size_t(i);
        return u < m_nGapStart ? u : u + m_nGapLen;
    }

    void MoveGap(std::size_t nPos)
    {
        auto d = m_data.begin();
        if (nPos < m_nGapStart) {
            std::move_backward(d + std::ptrdiff_t(nPos), d + std::ptrdiff_t(m_nGapStart),
                               d + std::ptrdiff_t(m_nGapStart + m_nGapLen));
        } else if (nPos > m_nGapStart) {
            std::move(d + std::ptrdiff_t(m_nGapStart + m_nGapLen),
                      d + std::ptrdiff_t(nPos + m_nGapLen), d + std::ptrdiff_t(m_nGapStart));
        }
        m_nGapStart = nPos;
    }

    void Grow(std::size_t nNeeded)
    {
        // Put the gap at the end, then widen it there.
        MoveGap(std::size_t(Size()));
        const std::size_t nSize = std::size_t(Size());
        const std::size_t nGap = std::max(nNeeded, std::max<std::size_t>(nSize / 8, 64));
        m_data.resize(nSize + nGap);
        m_nGapLen = nGap;
    }

    std::vector<T> m_data;
    std::size_t m_nGapStart = 0;
    std::size_t m_nGapLen = 0;
};
