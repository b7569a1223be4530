#include "platform/PrintRows.h"

#include "platform/Utf8Cells.h"

#include <algorithm>

namespace printrows {

int Rows(std::string_view text, int nCellsPerRow, std::vector<SRow>* pRows)
{
    const int nWidth = std::max(1, nCellsPerRow);
    if (pRows)
        pRows->clear();
    int nCount = 0;
    auto emit = [&](std::size_t nFrom, std::size_t nTo) {
        ++nCount;
        if (pRows)
            pRows->push_back({nFrom, nTo - nFrom});
    };
    // Most lines of a C file are short plain text: one row, nothing to look at.
    if (text.size() <= std::size_t(nWidth) && utf8cells::IsPlainAscii(text)) {
        emit(0, text.size());
        return nCount;
    }

    constexpr std::size_t npos = std::string_view::npos;
    const std::size_t n = text.size();
    std::size_t nStart = 0;     // first byte of the row being filled
    int nCells = 0;             // cells taken on it so far
    std::size_t nBreak = npos;  // where the next row starts if this one breaks early
    std::size_t nBreakEnd = 0;  // and where this row's text then ends
    bool bPrevWide = false;
    bool bHasText = false;      // the row holds more than leading spaces
    std::size_t i = 0;
    while (i < n) {
        if (text[i] == ' ' && bHasText) {
            std::size_t j = i;
            while (j < n && text[j] == ' ')
                ++j;
            if (nCells + int(j - i) > nWidth) {
                // The spaces run past the row's end: the row ends before them and they vanish.
                emit(nStart, i);
                nStart = j;
                nCells = 0;
                nBreak = npos;
                bHasText = false;
            } else {
                nCells += int(j - i);
                nBreak = j;
                nBreakEnd = i;
            }
            i = j;
            bPrevWide = false;
            continue;
        }
        const utf8cells::SChar c = utf8cells::DecodeAt(text, i);
        const bool bWide = !c.bInvalid && c.nCells == 2;
        if (i > nStart && (bWide || bPrevWide)) {
            // Chinese text has no spaces: a row may break beside any wide character.
            nBreak = i;
            nBreakEnd = i;
        }
        if (i > nStart && nCells + c.nCells > nWidth) {
            if (nBreak != npos) {
                emit(nStart, nBreakEnd);
                nStart = nBreak;
            } else {
                // A word longer than the row is broken where the row is full.
                emit(nStart, i);
                nStart = i;
            }
            nBreak = npos;
            nCells = utf8cells::ColumnsOf(text.substr(nStart, i - nStart), 8, i - nStart);
            bHasText = i > nStart;
            continue;  // the same character again, on the new row
        }
        nCells += c.nCells;
        i += std::size_t(c.nBytes);
        bPrevWide = bWide;
        bHasText = bHasText || text[i - std::size_t(c.nBytes)] != ' ';
    }
    if (nStart < n || nCount == 0)
        emit(nStart, n);
    return nCount;
}

} // namespace printrows
