#pragma once

#include "buffer/CMappedMemory.h"
#include "buffer/SLineInfo.h"

#include <vector>

// The buffer's growable array of line records, kept in blocks of up to kBlockCap records so
// that adding or removing a line moves at most one block's worth of records (plus one int
// per block for the block starts), however long the text is. A flat array of 2.5 million
// records would move megabytes for each line split.
//
// The blocks are carved out of large slabs (huge pages when big), because touching fresh
// small pages is what a big load mostly pays for. The table never frees the lines' bytes;
// that is the buffer's job.
class CLineTable {
public:
    static constexpr int kBlockBytes = 32768;
    static constexpr int kBlockCap = kBlockBytes / int(sizeof(SLineInfo));

    CLineTable() = default;
    CLineTable(const CLineTable&) = delete;
    CLineTable& operator=(const CLineTable&) = delete;

    int Size() const { return m_nSize; }

    SLineInfo& operator[](int nIndex)
    {
        const int b = Locate(nIndex);
        return m_blocks[b][nIndex - m_starts[b]];
    }
    const SLineInfo& operator[](int nIndex) const
    {
        const int b = Locate(nIndex);
        return m_blocks[b][nIndex - m_starts[b]];
    }

    // Inline: a load appends millions of records in a row.
    void Append(const SLineInfo& line)
    {
        if (m_blocks.empty() || m_counts.back() == kBlockCap)
            AppendBlock();
        m_blocks.back()[m_counts.back()++] = line;
        ++m_nSize;
    }
    // Inserts n records before nIndex (nIndex == Size() appends).
    void Insert(int nIndex, const SLineInfo* pLines, int n);
    void Erase(int nIndex, int n);
    // Drops every record and gives the storage back.
    void Clear();
    void Swap(CLineTable& other) noexcept;

    // Calls fn(SLineInfo&) on the records nFirst .. nLast - 1 in order, block by block.
    template <class Fn>
    void ForRange(int nFirst, int nLast, Fn&& fn)
    {
        if (nFirst >= nLast)
            return;
        int b = Locate(nFirst);
        int o = nFirst - m_starts[b];
        for (int i = nFirst; i < nLast; ++b, o = 0) {
            SLineInfo* p = m_blocks[b];
            const int n = m_counts[b];
            for (; o < n && i < nLast; ++o, ++i)
                fn(p[o]);
        }
    }

    template <class Fn>
    void ForRange(int nFirst, int nLast, Fn&& fn) const
    {
        FindForward(nFirst, nLast, [&fn](const SLineInfo& line) {
            fn(line);
            return false;
        });
    }

    // First index in [nFirst, nLast) whose record satisfies pred, or -1.
    template <class Pred>
    int FindForward(int nFirst, int nLast, Pred&& pred) const
    {
        if (nFirst >= nLast)
            return -1;
        int b = Locate(nFirst);
        int o = nFirst - m_starts[b];
        for (int i = nFirst; i < nLast; ++b, o = 0) {
            const SLineInfo* p = m_blocks[b];
            const int n = m_counts[b];
            for (; o < n && i < nLast; ++o, ++i)
                if (pred(p[o]))
                    return i;
        }
        return -1;
    }

    // Last index in [nFirst, nLast) whose record satisfies pred, or -1.
    template <class Pred>
    int FindBackward(int nFirst, int nLast, Pred&& pred) const
    {
        if (nFirst >= nLast)
            return -1;
        int b = Locate(nLast - 1);
        int o = nLast - 1 - m_starts[b];
        for (int i = nLast - 1; i >= nFirst; ) {
            const SLineInfo* p = m_blocks[b];
            for (; o >= 0 && i >= nFirst; --o, --i)
                if (pred(p[o]))
                    return i;
            if (--b < 0)
                break;
            o = m_counts[b] - 1;
        }
        return -1;
    }

private:
    int Locate(int nIndex) const;
    SLineInfo* NewBlock();
    void AppendBlock();
    void FreeBlock(SLineInfo* pBlock);
    void InsertBlock(int nAt, SLineInfo* pBlock, int nCount);
    void RemoveBlock(int nAt);
    void MergeAround(int nBlock);
    void RecountFrom(int nBlock);

    std::vector<SLineInfo*> m_blocks;
    std::vector<int> m_counts;
    std::vector<int> m_starts; // index of each block's first record
    int m_nSize = 0;
    mutable int m_nHint = 0;   // block of the last lookup: access mostly walks line by line

    std::vector<CMappedMemory> m_slabs;
    std::vector<SLineInfo*> m_freeBlocks;
    char* m_pSlabNext = nullptr;
    char* m_pSlabEnd = nullptr;
};
