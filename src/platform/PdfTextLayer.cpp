/*
 * Finds the bfchar and bfrange sections in a PDF held as a string and overwrites destination
 * values through a caller's function. The outer loop locates sections by their keywords and hands
 * the bounds of each to the function that knows its layout, which walks the <hex> strings with a
 * CMapSection and passes it the destinations. Four digits replace four digits, so the positions
 * held by both loops stay valid. When a section departs from the expected layout its walk stops
 * there, and corrections already made are kept and counted.
 */
#include "platform/PdfTextLayer.h"

#include <cstring>
#include <string_view>

namespace pdftextlayer {

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool IsSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }

// Reads the walk through one section of a map, from `at` to `end`.
class CMapSection {
public:
    // Holds pdf and correct by reference, so both must outlive the walk; at and end are byte
    // offsets into pdf.
    CMapSection(std::string& pdf, std::size_t at, std::size_t end,
                const std::function<char32_t(char32_t)>& correct)
        : m_pdf(pdf), m_at(at), m_end(end), m_correct(correct)
    {
    }

    // Skips white space; false at the section's end.
    bool More()
    {
        while (m_at < m_end && IsSpace(m_pdf[m_at]))
            ++m_at;
        return m_at < m_end;
    }
    // Does no bounds check; call it only after More has returned true.
    char Peek() const { return m_pdf[m_at]; }
    void Skip() { ++m_at; }

    // Reads a <hex> string; false when there is none here.
    bool Hex(std::size_t& begin, std::size_t& length)
    {
        if (!More() || m_pdf[m_at] != '<')
            return false;
        const std::size_t close = m_pdf.find('>', m_at);
        // The search for '>' runs over the whole PDF, so a match past the section's end must be
        // refused or the walk would leave the section.
        if (close == std::string::npos || close >= m_end)
            return false;
        begin = m_at + 1;
        length = close - begin;
        m_at = close + 1;
        return true;
    }

    // A destination value: corrected in place when it is one BMP character.
    void Destination(std::size_t begin, std::size_t length)
    {
        // Four hex digits are one UTF-16 unit. Longer values, such as a surrogate pair or several
        // characters for a ligature, are left alone.
        if (length != 4)
            return;
        char32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            const int digit = HexValue(m_pdf[begin + i]);
            if (digit < 0)
                return;
            value = value * 16 + char32_t(digit);
        }
        if (value >= 0xD800 && value < 0xE000)
            return;
        const char32_t corrected = m_correct(value);
        // A replacement must also fit one UTF-16 unit, or it could not be written over the same
        // four digits.
        if (corrected == value || corrected > 0xFFFF || (corrected >= 0xD800 && corrected < 0xE000))
            return;
        static const char kDigits[] = "0123456789ABCDEF";
        // Writes the highest digit first: for U+4EBA the shifts 12, 8, 4 and 0 give '4', 'E', 'B',
        // 'A'.
        for (int i = 3; i >= 0; --i)
            m_pdf[begin + std::size_t(3 - i)] = kDigits[(corrected >> (4 * i)) & 0xF];
        ++m_nChanged;
    }

    int Changed() const { return m_nChanged; }

private:
    std::string& m_pdf;
    std::size_t m_at;
    std::size_t m_end;
    const std::function<char32_t(char32_t)>& m_correct;
    int m_nChanged = 0;
};

int CorrectChars(std::string& pdf, std::size_t at, std::size_t end, const std::function<char32_t(char32_t)>& correct)
{
    CMapSection s(pdf, at, end, correct);
    std::size_t b = 0, n = 0;
    while (s.Hex(b, n)) {
        // Entries are pairs of glyph code and destination. The second read overwrites the code's
        // position, so only the destination is corrected: <0003> <2F08> can become <0003> <4EBA>.
        if (!s.Hex(b, n))
            break;
        s.Destination(b, n);
    }
    return s.Changed();
}

int CorrectRanges(std::string& pdf, std::size_t at, std::size_t end, const std::function<char32_t(char32_t)>& correct)
{
    CMapSection s(pdf, at, end, correct);
    std::size_t lo = 0, nLo = 0, hi = 0, nHi = 0;
    while (s.Hex(lo, nLo) && s.Hex(hi, nHi) && s.More()) {
        // In the array form each glyph of the range has its own destination, so each can be
        // corrected separately.
        if (s.Peek() == '[') {
            s.Skip();
            std::size_t b = 0, n = 0;
            while (s.Hex(b, n))
                s.Destination(b, n);
            if (!s.More() || s.Peek() != ']')
                break;
            s.Skip();
            continue;
        }
        std::size_t b = 0, n = 0;
        if (!s.Hex(b, n))
            break;
        // A range mapped to consecutive characters: only a range of one glyph can change
        // its value without changing its form.
        if (std::string_view(pdf).substr(lo, nLo) == std::string_view(pdf).substr(hi, nHi))
            s.Destination(b, n);
    }
    return s.Changed();
}

} // namespace

int CorrectUnicodeMaps(std::string& pdf, const std::function<char32_t(char32_t)>& correct)
{
    int nChanged = 0;
    const struct {
        const char* begin;
        const char* end;
        int (*correct)(std::string&, std::size_t, std::size_t, const std::function<char32_t(char32_t)>&);
    } sections[] = {{"beginbfchar", "endbfchar", CorrectChars}, {"beginbfrange", "endbfrange", CorrectRanges}};
    for (const auto& section : sections) {
        for (std::size_t at = pdf.find(section.begin); at != std::string::npos;
             at = pdf.find(section.begin, at)) {
            at += std::strlen(section.begin);
            const std::size_t end = pdf.find(section.end, at);
            if (end == std::string::npos)
                break;
            nChanged += section.correct(pdf, at, end, correct);
            // Resumes at the end keyword, which lies where it did before because the corrections
            // did not move any bytes.
            at = end;
        }
    }
    return nChanged;
}

} // namespace pdftextlayer
