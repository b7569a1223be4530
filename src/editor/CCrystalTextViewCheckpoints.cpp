// Colour states and line widths of CCrystalTextView, kept at checkpoints every
// CHECKPOINT_LINES lines or so instead of for every line, and completed after the first
// frame by the idle pass.

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalTextView.h"
#include "platform/Utf8Cells.h"

#include <algorithm>

namespace {

// After an edit, this many unmeasured chunks are measured at once; more are left to the
// idle pass, the horizontal range growing meanwhile.
constexpr int kChunksMeasuredAtOnce = 8;

} // namespace

int CCrystalTextView::MeasureLineColumns(int nLine) const
{
    return utf8cells::ColumnsOf(LineView(nLine), m_nTabWidth);
}

int CCrystalTextView::LineColumnsAt(int nLine)
{
    return MeasureLineColumns(nLine);
}

void CCrystalTextView::EnsureCheckpoints()
{
    if (!m_checkpoints.empty())
        return;
    const int nTotal = std::max(LineTotal(), 0);
    const int nCount = std::max((nTotal + CHECKPOINT_LINES - 1) / CHECKPOINT_LINES, 1);
    m_checkpoints.assign(std::size_t(nCount), SCheckpoint());
    for (int k = 0; k < nCount; ++k)
        m_checkpoints[std::size_t(k)].nLine = k * CHECKPOINT_LINES;
    m_checkpoints[0].bDerived = true;  // every text starts in state 0
    m_nCheckpointLines = nTotal;
    m_nStatesValid = 1;
    m_nWidthsUnknown = nCount;
    m_nWidthScan = 0;
}

void CCrystalTextView::ForgetCheckpoints()
{
    m_checkpoints.clear();
    m_checkpoints.shrink_to_fit();
    m_nCheckpointLines = 0;
    m_nStatesValid = 0;
    m_nWidthsUnknown = 0;
    m_nWidthScan = 0;
    m_bWidthsExact = false;
    m_nWidestEstimate = 0;
    m_stateCursors = {};
}

int CCrystalTextView::CheckpointOfLine(int nLine) const
{
    const auto it = std::upper_bound(m_checkpoints.begin(), m_checkpoints.end(), nLine,
                                     [](int n, const SCheckpoint& cp) { return n < cp.nLine; });
    return std::max(int(it - m_checkpoints.begin()) - 1, 0);
}

int CCrystalTextView::ChunkEnd(int k) const
{
    return std::size_t(k) + 1 < m_checkpoints.size() ? m_checkpoints[std::size_t(k) + 1].nLine
                                                      : m_nCheckpointLines;
}

// ---------------------------------------------------------------------------------------
// Colour states

std::uint32_t CCrystalTextView::WalkChunkState(int k)
{
    const SCheckpoint& cp = m_checkpoints[std::size_t(k)];
    std::uint32_t dwState = cp.dwState;
    // Never past the text, whatever the checkpoints say.
    const int nEnd = std::min(ChunkEnd(k), LineTotal());
    for (int j = cp.nLine; j < nEnd; ++j) {
        int nUnused = 0;
        dwState = ColorizeLine(dwState, j, nullptr, nUnused);
    }
    return dwState;
}

void CCrystalTextView::ValidateStatesThrough(int k)
{
    EnsureCheckpoints();
    const int nCount = int(m_checkpoints.size());
    k = std::min(k, nCount - 1);
    while (m_nStatesValid <= k) {
        const int i = m_nStatesValid - 1;
        const std::uint32_t dwState = WalkChunkState(i);
        SCheckpoint& next = m_checkpoints[std::size_t(i) + 1];
        if (next.dwState != dwState) {
            next.dwState = dwState;
            if (i + 2 < nCount)
                m_checkpoints[std::size_t(i) + 2].bDerived = false;
        }
        next.bDerived = true;
        // Once a state agrees with the stored one, the later ones that still follow from it
        // are right as they are: recolouring stops there.
        int v = i + 2;
        while (v < nCount && m_checkpoints[std::size_t(v)].bDerived)
            ++v;
        m_nStatesValid = v;
    }
}

std::uint32_t CCrystalTextView::LineStartState(int nLine)
{
    if (nLine <= 0)
        return 0;
    EnsureCheckpoints();
    nLine = std::min(nLine, m_nCheckpointLines);
    const int k = CheckpointOfLine(nLine);
    // Start from the nearest known state at or before the line.
    int nFrom = -1;
    std::uint32_t dwState = 0;
    for (const SStateCursor& c : m_stateCursors) {
        if (c.nLine >= 0 && c.nLine <= nLine && c.nLine > nFrom &&
            c.nLine >= m_checkpoints[std::size_t(k)].nLine) {
            nFrom = c.nLine;
            dwState = c.dwState;
        }
    }
    if (nFrom < 0) {
        ValidateStatesThrough(k);
        nFrom = m_checkpoints[std::size_t(k)].nLine;
        dwState = m_checkpoints[std::size_t(k)].dwState;
    }
    const int nEnd = std::min(nLine, LineTotal());
    for (int j = nFrom; j < nEnd; ++j) {
        int nUnused = 0;
        dwState = ColorizeLine(dwState, j, nullptr, nUnused);
    }
    m_stateCursors[1] = {nLine, dwState};
    return dwState;
}

std::uint32_t CCrystalTextView::GetLineEndState(int nLine)
{
    if (nLine < 0)
        return 0;
    return LineStartState(nLine + 1);
}

// ---------------------------------------------------------------------------------------
// Following edits

void CCrystalTextView::FollowTextChange(int nLine)
{
    // A remembered state holds while every line before its own is unchanged.
    for (SStateCursor& c : m_stateCursors)
        if (c.nLine > nLine)
            c = SStateCursor();
    if (m_checkpoints.empty())
        return;
    const int nTotal = std::max(LineTotal(), 0);
    const int nDelta = nTotal - m_nCheckpointLines;
    if (nLine < 0 || nLine >= m_nCheckpointLines || nLine >= nTotal) {
        // Not a change these checkpoints can follow: start again, the estimate kept.
        const int nEstimate = m_nWidestEstimate;
        ForgetCheckpoints();
        m_nWidestEstimate = nEstimate;
        return;
    }
    const int k = CheckpointOfLine(nLine);
    const auto itNext = m_checkpoints.begin() + k + 1;
    // Checkpoints on removed lines go; the later ones move with their lines.
    bool bErased = false;
    auto itLast = itNext;
    if (nDelta < 0) {
        while (itLast != m_checkpoints.end() && itLast->nLine <= nLine - nDelta)
            ++itLast;
        bErased = itLast != itNext;
    }
    // Only checkpoint k, the erased ones and the one after them can change their width
    // being known: the count of unknown widths follows from those, not from a walk over all.
    const auto unknownIn = [this](int nFrom, int nTo) {
        nTo = std::min(nTo, int(m_checkpoints.size()));
        return int(std::count_if(m_checkpoints.begin() + nFrom, m_checkpoints.begin() + std::max(nFrom, nTo),
                                 [](const SCheckpoint& c) { return c.nWidest < 0; }));
    };
    const int nErased = int(itLast - itNext);
    m_nWidthsUnknown -= unknownIn(k, k + 2 + nErased);
    m_checkpoints.erase(itNext, itLast);
    if (nDelta != 0)
        for (auto it = m_checkpoints.begin() + k + 1; it != m_checkpoints.end(); ++it)
            it->nLine += nDelta;
    m_nCheckpointLines = nTotal;

    // The widest line of the changed chunk, from the changed lines alone when it can be.
    SCheckpoint& cp = m_checkpoints[std::size_t(k)];
    if (cp.nWidest >= 0) {
        const int nAt = nLine - cp.nLine;
        const int nRemoved = std::max(-nDelta, 0);
        const int nAdded = std::max(nDelta, 0);
        bool bLost = bErased;  // lines of removed chunks joined this one
        if (cp.nWidestAt == nAt || (cp.nWidestAt > nAt && cp.nWidestAt <= nAt + nRemoved)) {
            bLost = true;  // the widest line itself changed or went
        } else if (cp.nWidestAt > nAt) {
            cp.nWidestAt += nDelta;
        }
        if (bLost) {
            cp.nWidest = -1;
        } else {
            for (int j = nLine; j <= nLine + nAdded; ++j) {
                const int w = MeasureLineColumns(j);
                if (w > cp.nWidest) {
                    cp.nWidest = w;
                    cp.nWidestAt = j - cp.nLine;
                }
            }
        }
    }

    // The state after the changed chunk must be found again.
    if (std::size_t(k) + 1 < m_checkpoints.size())
        m_checkpoints[std::size_t(k) + 1].bDerived = false;
    m_nStatesValid = std::min(m_nStatesValid, k + 1);

    // A chunk that grew past CHECKPOINT_LINES lines is split, so that no line is more than
    // CHECKPOINT_LINES - 1 lines from its checkpoint; one that became small with its
    // successor is merged with it, so that the checkpoints stay few.
    const int nEnd = ChunkEnd(k);
    int nAfter = k + 2; // the window whose unknown widths are counted again
    if (nEnd - cp.nLine > CHECKPOINT_LINES) {
        std::vector<SCheckpoint> added;
        for (int l = cp.nLine + CHECKPOINT_LINES; l < nEnd; l += CHECKPOINT_LINES) {
            SCheckpoint extra;
            extra.nLine = l;
            added.push_back(extra);
        }
        if (cp.nWidest >= 0 && cp.nWidestAt >= CHECKPOINT_LINES)
            cp.nWidest = -1;
        m_checkpoints.insert(m_checkpoints.begin() + k + 1, added.begin(), added.end());
        nAfter += int(added.size());
    } else if (std::size_t(k) + 1 < m_checkpoints.size() &&
               ChunkEnd(k + 1) - cp.nLine <= CHECKPOINT_LINES / 2) {
        const SCheckpoint& next = m_checkpoints[std::size_t(k) + 1];
        if (cp.nWidest >= 0 && next.nWidest >= 0) {
            if (next.nWidest > cp.nWidest) {
                cp.nWidest = next.nWidest;
                cp.nWidestAt = next.nLine - cp.nLine + next.nWidestAt;
            }
        } else {
            cp.nWidest = -1;
        }
        m_checkpoints.erase(m_checkpoints.begin() + k + 1);
        if (std::size_t(k) + 1 < m_checkpoints.size())
            m_checkpoints[std::size_t(k) + 1].bDerived = false;
        nAfter = k + 1;
    }

    m_nWidthsUnknown += unknownIn(k, nAfter);
    m_nWidthScan = std::min(m_nWidthScan, k);
}

// ---------------------------------------------------------------------------------------
// Widths

void CCrystalTextView::MeasureChunk(int k)
{
    SCheckpoint& cp = m_checkpoints[std::size_t(k)];
    const int nEnd = std::min(ChunkEnd(k), LineTotal());
    int nWidest = 0;
    int nAt = 0;
    for (int j = cp.nLine; j < nEnd; ++j) {
        const int w = MeasureLineColumns(j);
        if (w > nWidest) {
            nWidest = w;
            nAt = j - cp.nLine;
        }
    }
    if (cp.nWidest < 0)
        --m_nWidthsUnknown;
    cp.nWidest = nWidest;
    cp.nWidestAt = nAt;
}

void CCrystalTextView::MeasureVisibleChunks()
{
    const int nFirst = std::min(m_nFirstLine, std::max(m_nCheckpointLines - 1, 0));
    const int nEnd = nFirst + std::max(VisibleLineCount(), 1);
    for (int k = CheckpointOfLine(nFirst);
         k < int(m_checkpoints.size()) && m_checkpoints[std::size_t(k)].nLine < nEnd; ++k)
        if (m_checkpoints[std::size_t(k)].nWidest < 0)
            MeasureChunk(k);
}

int CCrystalTextView::WidestOfChunks() const
{
    int nWidest = 0;
    for (const SCheckpoint& cp : m_checkpoints)
        nWidest = std::max(nWidest, cp.nWidest);
    return nWidest;
}

int CCrystalTextView::WidestLineColumns()
{
    if (m_nWidestLine >= 0)
        return m_nWidestLine;
    EnsureCheckpoints();
    if (m_bWidthsExact && m_nWidthsUnknown > 0 && m_nWidthsUnknown <= kChunksMeasuredAtOnce) {
        for (int k = 0; k < int(m_checkpoints.size()) && m_nWidthsUnknown > 0; ++k)
            if (m_checkpoints[std::size_t(k)].nWidest < 0)
                MeasureChunk(k);
    }
    if (m_nWidthsUnknown > 0) {
        // Estimating: the widest line measured so far, the visible ones included. It never
        // shrinks, so nothing on screen goes out of reach before the measure is done.
        m_bWidthsExact = false;
        MeasureVisibleChunks();
    }
    if (m_nWidthsUnknown > 0) {
        m_nWidestEstimate = std::max(m_nWidestEstimate, WidestOfChunks());
        return m_nWidestEstimate;
    }
    m_bWidthsExact = true;
    m_nWidestLine = m_nWidestEstimate = WidestOfChunks();
    return m_nWidestLine;
}

// ---------------------------------------------------------------------------------------
// The idle pass

bool CCrystalTextView::IdleWorkLeft() const
{
    if (m_checkpoints.empty())
        return m_pBuffer != nullptr;
    return m_nStatesValid < int(m_checkpoints.size()) || m_nWidthsUnknown > 0;
}

bool CCrystalTextView::RunIdleSlice(std::chrono::microseconds budget)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point tStart = Clock::now();
    EnsureCheckpoints();
    const int nCount = int(m_checkpoints.size());
    do {
        if (m_nStatesValid < nCount) {
            ValidateStatesThrough(m_nStatesValid);
        } else if (m_nWidthsUnknown > 0) {
            if (m_nWidthScan >= nCount)
                m_nWidthScan = 0;
            int nSteps = 0;
            while (m_checkpoints[std::size_t(m_nWidthScan)].nWidest >= 0 && nSteps++ < nCount)
                m_nWidthScan = (m_nWidthScan + 1) % nCount;
            if (nSteps > nCount)
                m_nWidthsUnknown = 0;  // miscounted: nothing is left
            else
                MeasureChunk(m_nWidthScan);
        } else {
            break;
        }
    } while (Clock::now() - tStart < budget);

    // The horizontal range follows what was measured.
    if (m_pWnd && !m_bFreezeHScroll) {
        m_nWidestLine = -1;
        if (WidestLineColumns() != m_nHScrollWidest)
            UpdateHScrollBar(false);
    }
    return IdleWorkLeft();
}

void CCrystalTextView::ScheduleIdleWork()
{
    if (!m_pWnd)
        return;
    const bool bWork = IdleWorkLeft();
    if (bWork && !m_bIdleTimer) {
        // 0 ms: a slice whenever the window has nothing else to do.
        m_bIdleTimer = m_pWnd->SetTimer(TIMER_IDLE_PASS, 0) != 0;
    } else if (!bWork && m_bIdleTimer) {
        m_pWnd->KillTimer(TIMER_IDLE_PASS);
        m_bIdleTimer = false;
    }
}
