/*
 * Stores line records in blocks whose pointers, counts and start indexes sit in three parallel
 * vectors. An index reaches its record through Locate, which finds the block by its start. Edits
 * inside the table split, fill or merge blocks first and finish with RecountFrom; the starts are
 * stale in between, so Locate must not be called then. Blocks are carved from slabs and go to a
 * free list when removed, so slab memory is given back only by Clear or when the table goes.
 */
#include "buffer/CLineTable.h"

#include <utility>

#include <algorithm>
#include <cstring>

namespace {
constexpr std::size_t kMaxSlab = std::size_t(2) << 20;
}

// Tries the hinted block and the one after it before a binary search, so a forward walk stays off
// the search. With starts 0, 100 and 250, index 120 finds 250 as the first greater start and steps
// back to block 1. An index equal to the size lands in the last block; an empty table gives 0,
// though no block is there.
int CLineTable::Locate(int nIndex) const
{
    const int nBlocks = int(m_blocks.size());
    int h = m_nHint;
    if (h < nBlocks && nIndex >= m_starts[h]) {
        if (nIndex < m_starts[h] + m_counts[h])
            return h;
        if (h + 1 < nBlocks && nIndex < m_starts[h + 1] + m_counts[h + 1])
            return m_nHint = h + 1;
    }
    h = int(std::upper_bound(m_starts.begin(), m_starts.end(), nIndex) - m_starts.begin()) - 1;
    return m_nHint = std::max(h, 0);
}

SLineInfo* CLineTable::NewBlock()
{
    if (!m_freeBlocks.empty()) {
        SLineInfo* p = m_freeBlocks.back();
        m_freeBlocks.pop_back();
        return p;
    }
    // A slab is kBlockBytes times a power of two, so blocks use it up exactly and equality is test
    // enough.
    if (m_pSlabNext == m_pSlabEnd) {
        // Slabs double up to 2 MB so that a short text does not hold a huge page.
        const std::size_t nSlab = m_slabs.empty()
            ? std::size_t(kBlockBytes)
            : std::min(kMaxSlab, m_slabs.back().Size() * 2);
        // Blocks are taken from a slab in order, so all of it is about to be written.
        m_slabs.emplace_back(nSlab);
        m_slabs.back().FillNow(0, nSlab);
        m_pSlabNext = m_slabs.back().Data();
        m_pSlabEnd = m_pSlabNext + nSlab;
    }
    auto* p = reinterpret_cast<SLineInfo*>(m_pSlabNext);
    m_pSlabNext += kBlockBytes;
    return p;
}

void CLineTable::FreeBlock(SLineInfo* pBlock)
{
    m_freeBlocks.push_back(pBlock);
}

void CLineTable::InsertBlock(int nAt, SLineInfo* pBlock, int nCount)
{
    m_blocks.insert(m_blocks.begin() + nAt, pBlock);
    m_counts.insert(m_counts.begin() + nAt, nCount);
    // Only a placeholder: the caller sets the real start, through RecountFrom or, in AppendBlock,
    // directly.
    m_starts.insert(m_starts.begin() + nAt, 0);
}

void CLineTable::RemoveBlock(int nAt)
{
    FreeBlock(m_blocks[nAt]);
    m_blocks.erase(m_blocks.begin() + nAt);
    m_counts.erase(m_counts.begin() + nAt);
    m_starts.erase(m_starts.begin() + nAt);
}

// Rebuilds the starts from nBlock on out of the start and count of the block before it, so those
// two must already be right. The hint is reset because it may name a block that has moved or gone.
void CLineTable::RecountFrom(int nBlock)
{
    const int nBlocks = int(m_blocks.size());
    int nStart = nBlock > 0 ? m_starts[nBlock - 1] + m_counts[nBlock - 1] : 0;
    for (int b = std::max(nBlock, 0); b < nBlocks; ++b) {
        m_starts[b] = nStart;
        nStart += m_counts[b];
    }
    m_nHint = 0;
}

void CLineTable::AppendBlock()
{
    InsertBlock(int(m_blocks.size()), NewBlock(), 0);
    m_starts.back() = m_nSize;
}

void CLineTable::Insert(int nIndex, const SLineInfo* pLines, int n)
{
    if (n <= 0)
        return;
    // Appending fills the last block to the brim before opening another, where a split would leave
    // two half-full ones.
    if (nIndex == m_nSize && (m_blocks.empty() || m_counts.back() + n > kBlockCap)) {
        for (int i = 0; i < n; ++i)
            Append(pLines[i]);
        return;
    }
    int b = nIndex == m_nSize ? int(m_blocks.size()) - 1 : Locate(nIndex);
    int o = nIndex - m_starts[b];
    if (m_counts[b] + n > kBlockCap) {
        // Either half has room: if kBlockCap were 1000, a full block would split 500/500 and each
        // half could take the 500 records allowed here.
        if (n <= kBlockCap / 2) {
            // Split the block in halves; the records then fit into the half they belong to.
            const int nHalf = m_counts[b] / 2;
            SLineInfo* pUpper = NewBlock();
            std::memcpy(pUpper, m_blocks[b] + nHalf, sizeof(SLineInfo) * (m_counts[b] - nHalf));
            InsertBlock(b + 1, pUpper, m_counts[b] - nHalf);
            m_counts[b] = nHalf;
            // Records going in right at the cut are added to the end of the lower half.
            if (o > nHalf) {
                o -= nHalf;
                ++b;
            }
        } else {
            // Many records: move the block's tail to a block of its own and fill fresh
            // blocks in between.
            const int nTail = m_counts[b] - o;
            if (nTail > 0) {
                SLineInfo* pTail = NewBlock();
                std::memcpy(pTail, m_blocks[b] + o, sizeof(SLineInfo) * nTail);
                InsertBlock(b + 1, pTail, nTail);
                m_counts[b] = o;
            }
            // When o is 0, block b has just been emptied and takes the first records itself, so no
            // empty block is left behind.
            int nAt = b;
            while (n > 0) {
                if (m_counts[nAt] == kBlockCap) {
                    InsertBlock(nAt + 1, NewBlock(), 0);
                    ++nAt;
                }
                const int m = std::min(n, kBlockCap - m_counts[nAt]);
                std::memcpy(m_blocks[nAt] + m_counts[nAt], pLines, sizeof(SLineInfo) * m);
                m_counts[nAt] += m;
                m_nSize += m;
                pLines += m;
                n -= m;
            }
            RecountFrom(b);
            return;
        }
    }
    SLineInfo* p = m_blocks[b];
    std::memmove(p + o + n, p + o, sizeof(SLineInfo) * (m_counts[b] - o));
    std::memcpy(p + o, pLines, sizeof(SLineInfo) * n);
    m_counts[b] += n;
    m_nSize += n;
    RecountFrom(b);
}

// The range must lie within the table: the loop stops only when n is used up, not at the last
// block.
void CLineTable::Erase(int nIndex, int n)
{
    if (n <= 0)
        return;
    const int bFirst = Locate(nIndex);
    int b = bFirst;
    int o = nIndex - m_starts[b];
    m_nSize -= n;
    while (n > 0) {
        const int k = std::min(n, m_counts[b] - o);
        // Removing a block brings its successor to b, so b advances only past a block that stays.
        if (k == m_counts[b]) {
            RemoveBlock(b);
        } else {
            SLineInfo* p = m_blocks[b];
            std::memmove(p + o, p + o + k, sizeof(SLineInfo) * (m_counts[b] - o - k));
            m_counts[b] -= k;
            ++b;
        }
        o = 0;
        n -= k;
    }
    MergeAround(bFirst);
    RecountFrom(std::max(bFirst - 1, 0));
}

// Keeps blocks from thinning out after many removals: a small block is folded into a
// neighbour when both fit into one.
void CLineTable::MergeAround(int nBlock)
{
    for (int b = std::max(nBlock - 1, 0); b <= nBlock && b + 1 < int(m_blocks.size());) {
        const int nSum = m_counts[b] + m_counts[b + 1];
        // The quarter limit keeps the halves of a fresh split from being merged straight back.
        // After a merge b stays put, so the grown block is tried against its next neighbour.
        if (nSum <= kBlockCap && std::min(m_counts[b], m_counts[b + 1]) < kBlockCap / 4) {
            std::memcpy(m_blocks[b] + m_counts[b], m_blocks[b + 1], sizeof(SLineInfo) * m_counts[b + 1]);
            m_counts[b] = nSum;
            RemoveBlock(b + 1);
        } else {
            ++b;
        }
    }
}

void CLineTable::Clear()
{
    m_blocks.clear();
    m_blocks.shrink_to_fit();
    m_counts.clear();
    m_counts.shrink_to_fit();
    m_starts.clear();
    m_starts.shrink_to_fit();
    m_freeBlocks.clear();
    m_freeBlocks.shrink_to_fit();
    m_slabs.clear();
    m_slabs.shrink_to_fit();
    // Equal pointers make the next NewBlock take a fresh slab instead of carving from released
    // memory.
    m_pSlabNext = m_pSlabEnd = nullptr;
    m_nSize = 0;
    m_nHint = 0;
}

// The slabs travel with the blocks carved from them, so records keep their addresses and only
// change tables.
void CLineTable::Swap(CLineTable& other) noexcept
{
    m_blocks.swap(other.m_blocks);
    m_counts.swap(other.m_counts);
    m_starts.swap(other.m_starts);
    std::swap(m_nSize, other.m_nSize);
    std::swap(m_nHint, other.m_nHint);
    m_slabs.swap(other.m_slabs);
    m_freeBlocks.swap(other.m_freeBlocks);
    std::swap(m_pSlabNext, other.m_pSlabNext);
    std::swap(m_pSlabEnd, other.m_pSlabEnd);
}
