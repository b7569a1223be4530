#pragma once

// Colour indices of the text view. The colouriser writes runs in these indices; the view
// maps each index to its fixed colour.
enum : int {
    TCLR_EMPTY_AREA = 0,
    TCLR_TEXT_BACKGROUND = 1,
    TCLR_NORMAL_TEXT = 2,
    TCLR_MARGIN = 3,
    TCLR_SELECTION_BACKGROUND = 4,
    TCLR_SELECTION_TEXT = 5,
    TCLR_KEYWORD = 6,
    TCLR_COMMENT = 7,
    TCLR_NUMBER = 8,
    TCLR_SPARE = 9,
    TCLR_STRING = 10,
    TCLR_PREPROCESSOR = 11,
};

// One colour run of a line. A run reaches to the start of the next run in the array (the
// last one to the end of the line); starts never decrease along the array, and of several
// runs with the same start only the last has any width.
struct SColorRun {
    int nStart = 0; // byte index in the line where the run begins
    int nColor = TCLR_NORMAL_TEXT;

    friend constexpr bool operator==(const SColorRun&, const SColorRun&) = default;
};
