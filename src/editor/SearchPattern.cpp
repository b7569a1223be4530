#include "editor/SearchPattern.h"

#include "platform/Utf8Cells.h"

#include <cstring>

using namespace utf8cells;

namespace {

constexpr char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

constexpr bool IsAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A rough guess at how often a byte occurs in C sources: the rarest byte of the pattern is
// the one candidates are looked for by, so a scan mostly runs at memchr speed.
int Commonness(unsigned char c)
{
    if (c == ' ')
        return 100;
    if (c == '\t')
        return 50;
    if (c >= 'a' && c <= 'z')
        return std::strchr("etaoinsrlcd", char(c)) ? 40 : 20;
    if (c >= 'A' && c <= 'Z')
        return 8;
    if (c >= '0' && c <= '9')
        return 10;
    if (std::strchr("();,_=*", char(c)))
        return 25;
    return c >= 0x80 ? 5 : 10;
}

bool OnBoundary(std::string_view line, std::size_t i)
{
    // Only a continuation byte can lie inside a character.
    if (i >= line.size() || (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80)
        return true;
    return BoundaryAtOrBefore(line, i) == i;
}

// Finds the next position at or after i holding one of two bytes, remembering how far it
// has seen either, so that a line is read once however the two bytes interleave.
class CTwoByteScan {
public:
    CTwoByteScan(std::string_view line, char a, char b) : m_line(line), m_a(a), m_b(b) {}

    std::size_t Next(std::size_t i)
    {
        if (i >= m_line.size())
            return std::string_view::npos;
        if (!m_bStarted || m_nextA < i)
            m_nextA = Find(m_a, i);
        if (!m_bStarted || m_nextB < i)
            m_nextB = Find(m_b, i);
        m_bStarted = true;
        return m_nextA < m_nextB ? m_nextA : m_nextB;
    }

private:
    std::size_t Find(char c, std::size_t i) const
    {
        const void* p = std::memchr(m_line.data() + i, c, m_line.size() - i);
        return p ? std::size_t(static_cast<const char*>(p) - m_line.data()) : std::string_view::npos;
    }

    std::string_view m_line;
    char m_a, m_b;
    std::size_t m_nextA = 0, m_nextB = 0;
    bool m_bStarted = false;
};

} // namespace

CSearchPattern::CSearchPattern(std::string_view text, bool bMatchCase, bool bWholeWord)
    : m_pattern(text), m_bMatchCase(bMatchCase), m_bWholeWord(bWholeWord)
{
    m_bCanMatch = !m_pattern.empty() && m_pattern.find_first_of("\r\n") == std::string::npos;
    if (!m_bMatchCase)
        for (char& c : m_pattern)
            c = Upper(c);
    int nBest = 1 << 30;
    for (std::size_t i = 0; i < m_pattern.size(); ++i) {
        const char c = m_pattern[i];
        const bool bTwo = !m_bMatchCase && IsAsciiLetter(c);
        const int nScore = Commonness(static_cast<unsigned char>(c)) +
                           (bTwo ? Commonness(static_cast<unsigned char>(c - 'A' + 'a')) : 0);
        if (nScore < nBest) {
            nBest = nScore;
            m_nAnchor = i;
            m_cAnchor = c;
            m_bTwoAnchors = bTwo;
            m_cAnchorOther = bTwo ? char(c - 'A' + 'a') : c;
        }
    }
}

bool CSearchPattern::Accepted(std::string_view line, std::size_t nAt, std::size_t nFrom) const
{
    const std::size_t nEnd = nAt + m_pattern.size();
    if (!OnBoundary(line, nAt) || !OnBoundary(line, nEnd))
        return false;
    if (!m_bWholeWord)
        return true;
    if (nAt > nFrom && IsWordByte(static_cast<unsigned char>(line[nAt - 1])))
        return false;
    return nEnd >= line.size() || !IsWordByte(static_cast<unsigned char>(line[nEnd]));
}

int CSearchPattern::FindFrom(std::string_view line, std::size_t nFrom) const
{
    const std::size_t n = m_pattern.size();
    if (!m_bCanMatch || nFrom >= line.size() || line.size() - nFrom < n)
        return -1;
    const std::size_t nLastStart = line.size() - n;
    const char* const s = line.data();
    const char* const pat = m_pattern.data();

    auto equalAt = [&](std::size_t at) {
        if (m_bMatchCase)
            return std::memcmp(s + at, pat, n) == 0;
        for (std::size_t k = 0; k < n; ++k)
            if (Upper(s[at + k]) != pat[k])
                return false;
        return true;
    };

    CTwoByteScan scan(line, m_cAnchor, m_cAnchorOther);
    // Anchor positions run from nFrom + m_nAnchor; a candidate starts m_nAnchor before.
    std::size_t i = nFrom + m_nAnchor;
    const std::size_t nLastAnchor = nLastStart + m_nAnchor;
    while (i <= nLastAnchor) {
        std::size_t a;
        if (m_bTwoAnchors) {
            a = scan.Next(i);
        } else {
            const void* p = std::memchr(s + i, m_cAnchor, nLastAnchor + 1 - i);
            a = p ? std::size_t(static_cast<const char*>(p) - s) : std::string_view::npos;
        }
        if (a == std::string_view::npos || a > nLastAnchor)
            return -1;
        const std::size_t at = a - m_nAnchor;
        if (equalAt(at) && Accepted(line, at, nFrom))
            return int(at);
        i = a + 1;
    }
    return -1;
}

int CSearchPattern::FindLastBefore(std::string_view line, std::size_t nBefore) const
{
    int nLast = -1;
    std::size_t i = 0;
    for (;;) {
        const int nAt = FindFrom(line, i);
        if (nAt < 0 || std::size_t(nAt) >= nBefore)
            return nLast;
        // The left-hand word test must see the whole line, not a line starting at i.
        if (nAt == 0 || !m_bWholeWord || Accepted(line, std::size_t(nAt), 0))
            nLast = nAt;
        i = std::size_t(nAt) + 1;
    }
}
