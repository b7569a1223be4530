#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Search option bits of the find and replace commands.
inline constexpr std::uint32_t SRCH_MATCH_CASE = 0x01;
inline constexpr std::uint32_t SRCH_WHOLE_WORD = 0x02;
inline constexpr std::uint32_t SRCH_BACKWARD = 0x10;

// A searched text, prepared once and then looked for in line after line without copying or
// converting the lines. Lines are UTF-8 bytes:
// - without match case, ASCII letters compare without case; every other byte (each byte of
//   a multi-byte character included) must be equal;
// - an occurrence must start and end on character boundaries, so a text never matches the
//   inside of a character;
// - with whole word, the bytes on either side of an occurrence must not be word bytes
//   (ASCII letters, digits, '_'; bytes from 0x80 up never are); the end of the line counts
//   as a non-word byte.
// An empty text, or one holding a line break, matches nowhere.
class CSearchPattern {
public:
    CSearchPattern(std::string_view text, bool bMatchCase, bool bWholeWord);

    bool CanMatch() const { return m_bCanMatch; }
    std::size_t Length() const { return m_pattern.size(); }

    // The leftmost accepted occurrence that starts at or after nFrom, or -1. The line is
    // treated as if it began at nFrom for the left-hand word test: the byte before nFrom is
    // never looked at.
    int FindFrom(std::string_view line, std::size_t nFrom) const;
    // The accepted occurrence that starts last before nBefore, the whole line examined, or -1.
    int FindLastBefore(std::string_view line, std::size_t nBefore) const;

private:
    bool Accepted(std::string_view line, std::size_t nAt, std::size_t nFrom) const;

    std::string m_pattern;  // upper-cased in its ASCII letters without match case
    bool m_bMatchCase;
    bool m_bWholeWord;
    bool m_bCanMatch;
    // The byte candidates are looked for by, and its offset in the pattern; without match
    // case a letter anchor is looked for in both cases.
    std::size_t m_nAnchor = 0;
    char m_cAnchor = 0;
    char m_cAnchorOther = 0;
    bool m_bTwoAnchors = false;
};
