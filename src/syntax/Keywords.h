#pragma once

// The C keyword table and the two word tests of the C colouriser. Words are byte ranges,
// not null-terminated; only ASCII bytes can ever match.

// The number of entries of the keyword list; the build fails when the list disagrees.
inline constexpr int kCKeywordCount = 97;

// The keyword list, ended by a null pointer. It keeps its historical order and its one
// duplicate ("transient"); lookups do not walk it.
extern const char* const s_apszCKeywords[kCKeywordCount + 1];

// True when the length bytes at pszWord equal a keyword exactly (case-sensitive).
bool IsReservedWord(const char* pszWord, int nLength);

// True for a hexadecimal word "0x..." (lower-case x, at least one more byte, all hex digits)
// or a word that starts with a digit and continues with digits, '+', '-', '.', 'e' or 'E'.
bool IsNumberWord(const char* pszWord, int nLength);
