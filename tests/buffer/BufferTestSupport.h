/*
 * Lets buffer tests watch a text buffer from outside and set or read state it keeps protected. A
 * test loads text through a real file with LoadLines, changes the buffer, then compares Lines with
 * the expected text and the fake view's record with the expected notices. That record grows until
 * a test clears it.
 */
#pragma once

#include "buffer/CBufferView.h"
#include "buffer/CCrystalTextBuffer.h"
#include "buffer/CUpdateContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A view that remembers what the buffer told it and keeps a few positions on their text.
class CFakeView : public CBufferView {
public:
    struct SNotice {
        CBufferView* pSource;
        bool bContext;
        std::uint32_t dwFlags;
        int nLine;
    };

    std::vector<SNotice> notices;
    std::vector<std::pair<int, std::string>> afterEdits;
    std::vector<CPoint> tracked;

    void OnBufferChange(CBufferView* pSource, CUpdateContext* pContext, std::uint32_t dwFlags,
                        int nLineIndex) override
    {
        // Keeps only whether a context came, not the context itself; the tracked points are moved
        // during this call.
        notices.push_back({pSource, pContext != nullptr, dwFlags, nLineIndex});
        if (pContext)
            for (CPoint& pt : tracked)
                pContext->AdjustPoint(pt);
    }
    void AfterEdit(int nAction, std::string_view text) override
    {
        afterEdits.emplace_back(nAction, std::string(text));
    }
};

// A buffer whose modified state and protected fields tests can see.
class CTestBuffer : public CCrystalTextBuffer {
public:
    int nMarkCalls = 0;
    void MarkModified(bool bModified) override
    {
        ++nMarkCalls;
        CCrystalTextBuffer::MarkModified(bModified);
    }
    void SetReadOnly(bool b) { m_bFileReadOnly = b; }
    void SetUnnamedTemp(bool b) { m_bTryUnnamedTemp = b; }
    void SetHistoryLimit(int n) { m_nHistoryLimit = n; }
    int HistorySize() const { return int(m_history.size()); }
    int HistoryPos() const { return m_nHistoryPos; }
    int SavedPos() const { return m_nSavedPos; }
    const SUndoRecord& Record(int i) const { return m_history[std::size_t(i)]; }
};

using CTempDir = CTempFolder;

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    // Opening at the end makes tellg give the size. A file that cannot be opened reads as an empty
    // string, just as an empty file does.
    if (!in)
        return {};
    std::string bytes(std::size_t(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    bytes.resize(std::size_t(in.gcount()));
    return bytes;
}

inline std::vector<std::string> Lines(const CCrystalTextBuffer& buffer)
{
    std::vector<std::string> lines;
    // Built from pointer and length, so a zero byte inside a line is kept.
    for (int i = 0; i < buffer.LineCount(); ++i)
        lines.emplace_back(buffer.LineText(i), std::size_t(buffer.LineLength(i)));
    return lines;
}

// Loads lines joined by CR LF into the buffer through a file, as a document would.
inline void LoadLines(CCrystalTextBuffer& buffer, const CTempDir& dir, const std::vector<std::string>& lines)
{
    std::string bytes;
    // The break goes between lines only, so a single empty line makes an empty file and a last
    // empty line makes a final break.
    for (std::size_t i = 0; i < lines.size(); ++i)
        bytes += lines[i] + (i + 1 < lines.size() ? "\r\n" : "");
    const std::string path = dir.Path("loaded.txt");
    WriteBytes(path, bytes);
    // A failed ASSERT_TRUE returns from this helper only; the test is marked failed but goes on.
    ASSERT_TRUE(buffer.LoadTextFile(path));
}
