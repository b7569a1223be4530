#pragma once

// Fonts of the text views, resolved once per description. A view asks for a face by name
// ("FixedSys", "Courier") that may not exist here; the cache asks Qt for that face with a
// fixed-pitch fallback and a Simplified Chinese family behind it, measures the cell with
// fractional metrics, and keeps, per character, which physical font draws it and with which
// glyph, so that painting never shapes text: it places glyphs on the cell grid itself.

#include "platform/CViewWindow.h"

#include <QFont>
#include <QRawFont>

#include <array>
#include <memory>
#include <unordered_map>
#include <vector>

class CQtFontCache {
public:
    // One glyph as the painter places it: which physical font of the entry, which glyph,
    // and how wide the font draws it (so that it can be centred in its cells).
    struct SGlyph {
        int nFont = -1;       // index into SFontEntry::rawFonts; -1 = nothing to draw
        quint32 nGlyph = 0;
        float fAdvance = 0;
    };

    struct SFontEntry {
        SLogFont desc;
        QFont font;
        int cxCell = 1;       // width of "X", rounded
        int cyCell = 1;       // line height, rounded up
        float fAscent = 0;    // baseline offset from the top of a cell
        std::vector<QRawFont> rawFonts;

        // Looks a character up, resolving it through Qt's font fallback on first use.
        const SGlyph& Glyph(char32_t ch);

    private:
        SGlyph Resolve(char32_t ch);
        int RawFontIndex(const QRawFont& raw);

        std::array<SGlyph, 128> m_ascii{};
        std::array<bool, 128> m_asciiKnown{};
        std::unordered_map<char32_t, SGlyph> m_others;
    };

    // The entry for a description, made on first use. The reference stays valid for the
    // cache's life.
    SFontEntry& Get(const SLogFont& desc);

    // The Qt font a description resolves to (families and style, before any measuring).
    static QFont MakeFont(const SLogFont& desc);

private:
    std::vector<std::unique_ptr<SFontEntry>> m_entries;
    SFontEntry* m_pLast = nullptr;
};
