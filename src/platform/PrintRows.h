#pragma once

// How printed text breaks into rows of a fixed number of cells (the DT_WORDBREAK rule of
// the printer contexts): a row ends after the last space or the last East Asian wide
// character that still fits; a word longer than a whole row is broken between characters,
// so nothing is ever cut off. Spaces where a row breaks are not carried to the next row.

#include <cstddef>
#include <string_view>
#include <vector>

namespace printrows {

struct SRow {
    std::size_t nOffset = 0;  // bytes into the text
    std::size_t nLength = 0;  // bytes, trailing spaces of a broken row excluded
};

// The rows of text (UTF-8, tabs already expanded) at nCellsPerRow cells (at least 1). An
// empty text is one empty row. With pRows null only the count is made.
int Rows(std::string_view text, int nCellsPerRow, std::vector<SRow>* pRows);

} // namespace printrows
