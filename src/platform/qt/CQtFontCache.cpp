#include "platform/qt/CQtFontCache.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Pixel size of a description with no height of its own: about a 10-point screen font,
// which gives the 8 x 16 cells of the classic fixed system font.
constexpr int kDefaultPixelSize = 13;

QStringList FamiliesFor(const std::string& face)
{
    QStringList families;
    if (!face.empty())
        families << QString::fromUtf8(face.data(), static_cast<qsizetype>(face.size()));
    // Fixed-pitch faces found on Linux desktops, then Simplified Chinese faces for the
    // characters the Latin ones lack.
    families << "DejaVu Sans Mono" << "Liberation Mono" << "Nimbus Mono PS" << "Noto Sans Mono"
             << "Noto Sans Mono CJK SC" << "WenQuanYi Micro Hei Mono" << "Noto Sans CJK SC"
             << "WenQuanYi Micro Hei" << "Droid Sans Fallback";
    return families;
}

} // namespace

QFont CQtFontCache::MakeFont(const SLogFont& desc)
{
    QFont font;
    font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
    font.setFixedPitch(true);
    font.setFamilies(FamiliesFor(desc.lfFaceName));
    // A negative height names the character height, a positive one the cell height; with
    // scalable faces both come down to the pixel size asked for.
    const int height = std::abs(desc.lfHeight);
    font.setPixelSize(height > 0 ? height : kDefaultPixelSize);
    font.setWeight(desc.lfWeight >= FW_BOLD ? QFont::Bold : QFont::Normal);
    font.setItalic(desc.lfItalic);
    font.setKerning(false);
    return font;
}

CQtFontCache::SFontEntry& CQtFontCache::Get(const SLogFont& desc)
{
    if (m_pLast && m_pLast->desc == desc)
        return *m_pLast;
    for (const auto& e : m_entries)
        if (e->desc == desc)
            return *(m_pLast = e.get());

    auto entry = std::make_unique<SFontEntry>();
    entry->desc = desc;
    entry->font = MakeFont(desc);
    const QFontMetricsF metrics(entry->font);
    // The cell is the extent of "X" in the primary face: rounded, so that the grid has
    // whole pixels and fractional advances never add up along a line.
    entry->cxCell = std::max(1, static_cast<int>(std::lround(metrics.horizontalAdvance(QChar('X')))));
    entry->cyCell = std::max(1, static_cast<int>(std::ceil(metrics.height() - 0.01)));
    entry->fAscent = static_cast<float>(metrics.ascent());
    m_entries.push_back(std::move(entry));
    return *(m_pLast = m_entries.back().get());
}

const CQtFontCache::SGlyph& CQtFontCache::SFontEntry::Glyph(char32_t ch)
{
    if (ch < 128) {
        if (!m_asciiKnown[ch]) {
            m_ascii[ch] = Resolve(ch);
            m_asciiKnown[ch] = true;
        }
        return m_ascii[ch];
    }
    auto it = m_others.find(ch);
    if (it == m_others.end())
        it = m_others.emplace(ch, Resolve(ch)).first;
    return it->second;
}

CQtFontCache::SGlyph CQtFontCache::SFontEntry::Resolve(char32_t ch)
{
    // Qt's own layout picks the face that has the character (the fallback chain of the
    // font); what is kept is that face and the glyph, never the layout's positions.
    const char32_t text[1] = {ch};
    QTextLayout layout(QString::fromUcs4(text, 1), font);
    layout.setCacheEnabled(false);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    for (const QGlyphRun& run : runs) {
        const QList<quint32> glyphs = run.glyphIndexes();
        if (glyphs.isEmpty())
            continue;
        const QRawFont raw = run.rawFont();
        SGlyph g;
        g.nFont = RawFontIndex(raw);
        g.nGlyph = glyphs.front();
        const QList<QPointF> advances = raw.advancesForGlyphIndexes(QList<quint32>{g.nGlyph});
        g.fAdvance = advances.isEmpty() ? 0.f : static_cast<float>(advances.front().x());
        return g;
    }
    return {};
}

int CQtFontCache::SFontEntry::RawFontIndex(const QRawFont& raw)
{
    for (std::size_t i = 0; i < rawFonts.size(); ++i)
        if (rawFonts[i] == raw)
            return static_cast<int>(i);
    rawFonts.push_back(raw);
    return static_cast<int>(rawFonts.size() - 1);
}
