#pragma once

#include "buffer/CMappedMemory.h"

#include <algorithm>
#include <cstddef>
#include <type_traits>

// An array with a movable gap: inserting or removing elements where the last change was
// costs only the elements inserted, so a per-line cache can follow edits in a text of
// millions of lines without moving its whole tail every time.
//
// The storage comes straight from the system in whole huge pages once it is big: a cache
// for millions of lines would otherwise pay a page fault for every 4 KiB it first touches.
template <class T>
class CGapArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    int Size() const { return int(m_nCap - m_nGapLen); }
    bool Empty() const { return Size() == 0; }

    T& operator[](int i) { return m_pData[Physical(i)]; }
    const T& operator[](int i) const { return m_pData[Physical(i)]; }

    void Assign(int n, const T& value)
    {
        AssignFilled(n, [n, &value](T* p) { std::fill_n(p, n, value); });
    }

    // Makes the array n elements long and lets fill(T*) write all of them in order, with
    // no first pass over memory that is about to be overwritten anyway.
    template <class Fill>
    void AssignFilled(int n, Fill&& fill)
    {
        const std::size_t nSize = std::size_t(std::max(n, 0));
        if (nSize > m_nCap || nSize < m_nCap / 4)
            Allocate(nSize);
        fill(m_pData);
        m_nGapStart = nSize;
        m_nGapLen = m_nCap - nSize;
    }

    void Clear()
    {
        m_memory = CMappedMemory();
        m_pData = nullptr;
        m_nCap = m_nGapStart = m_nGapLen = 0;
    }

    // Inserts n copies of value before index nPos (nPos == Size() appends).
    void Insert(int nPos, int n, const T& value)
    {
        if (n <= 0)
            return;
        if (m_nGapLen < std::size_t(n))
            Grow(std::size_t(n));
        MoveGap(std::size_t(nPos));
        std::fill_n(m_pData + m_nGapStart, n, value);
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
            fn(m_pData[std::size_t(i)]);
        for (int i = std::max(nFirst, int(m_nGapStart)); i < nLast; ++i)
            fn(m_pData[std::size_t(i) + m_nGapLen]);
    }

private:
    std::size_t Physical(int i) const
    {
        const std::size_t u = std::size_t(i);
        return u < m_nGapStart ? u : u + m_nGapLen;
    }

    // Fresh storage for at least nElems elements; the old content is dropped.
    void Allocate(std::size_t nElems)
    {
        constexpr std::size_t kHuge = std::size_t(2) << 20;
        std::size_t nBytes = std::max<std::size_t>(nElems * sizeof(T), 1);
        // Whole huge pages once it is big; the tail would otherwise be small pages.
        if (nBytes >= kHuge)
            nBytes = (nBytes + kHuge - 1) & ~(kHuge - 1);
        m_memory = CMappedMemory(nBytes);
        m_pData = reinterpret_cast<T*>(m_memory.Data());
        m_nCap = nBytes / sizeof(T);
        m_nGapStart = m_nGapLen = 0;
    }

    void MoveGap(std::size_t nPos)
    {
        if (nPos < m_nGapStart) {
            std::move_backward(m_pData + nPos, m_pData + m_nGapStart, m_pData + m_nGapStart + m_nGapLen);
        } else if (nPos > m_nGapStart) {
            std::move(m_pData + m_nGapStart + m_nGapLen, m_pData + nPos + m_nGapLen, m_pData + m_nGapStart);
        }
        m_nGapStart = nPos;
    }

    void Grow(std::size_t nNeeded)
    {
        // Put the gap at the end, then widen it there.
        MoveGap(std::size_t(Size()));
        const std::size_t nSize = std::size_t(Size());
        const std::size_t nGap = std::max(nNeeded, std::max<std::size_t>(nSize / 8, 64));
        CMappedMemory old = std::move(m_memory);
        const T* pOld = m_pData;
        Allocate(nSize + nGap);
        std::copy_n(pOld, nSize, m_pData);
        m_nGapStart = nSize;
        m_nGapLen = m_nCap - nSize;
    }

    CMappedMemory m_memory;
    T* m_pData = nullptr;
    std::size_t m_nCap = 0;      // elements the storage holds, gap included
    std::size_t m_nGapStart = 0;
    std::size_t m_nGapLen = 0;
};
