#include "platform/qt/CQtPrintDC.h"

#include "platform/PdfTextLayer.h"
#include "platform/PrintRows.h"
#include "platform/Utf8Cells.h"
#include "platform/qt/CQtFontCache.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

CQtPrintDC::CQtPrintDC(QPainter& painter, QPaintDevice& device) : m_painter(painter), m_device(device)
{
    SelectFont(nullptr);
}

CQtPrintDC::~CQtPrintDC() = default;

CQtPrintDC::SFont& CQtPrintDC::Font(const SLogFont& desc)
{
    for (const auto& f : m_fonts)
        if (f->desc == desc)
            return *f;
    auto f = std::make_unique<SFont>();
    f->desc = desc;
    f->font = CQtFontCache::MakeFont(desc);
    const QFontMetricsF metrics(f->font, &m_device);
    const double advance = metrics.horizontalAdvance(QChar('X'));
    f->cx = std::max(1, int(std::lround(advance)));
    f->cy = std::max(1, int(std::ceil(metrics.height() - 0.01)));
    f->ascent = metrics.ascent();
    f->cells = f->font;
    // ASCII runs need only the face the font resolved to; a preview records the font with
    // every run it draws, and the whole fallback list each time would be most of it.
    f->cells.setFamilies({QFontInfo(f->font).family()});
    f->cells.setLetterSpacing(QFont::AbsoluteSpacing, f->cx - advance);
    m_fonts.push_back(std::move(f));
    return *m_fonts.back();
}

int CQtPrintDC::GetDeviceCaps(int nIndex) const
{
    return nIndex == LOGPIXELSX ? m_device.logicalDpiX() : m_device.logicalDpiY();
}

int CQtPrintDC::GetScreenDeviceCaps(int nIndex) const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    return int(nIndex == LOGPIXELSX ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY());
}

bool CQtPrintDC::SelectFont(const SLogFont* pFont)
{
    if (pFont) {
        m_pFont = &Font(*pFont);
    } else {
        // The device's default font: ten points of the fixed-pitch faces the views use.
        SLogFont lf;
        lf.lfHeight = std::max(1, m_device.logicalDpiY() * 10 / 72);
        m_pFont = &Font(lf);
    }
    return true;
}

CSize CQtPrintDC::GetTextExtent(std::string_view text)
{
    return CSize(utf8cells::ColumnsOf(text, 8) * m_pFont->cx, m_pFont->cy);
}

int CQtPrintDC::DrawText(std::string_view text, CRect& rc, unsigned nFormat)
{
    SFont& f = *m_pFont;
    if (nFormat & DT_SINGLELINE || !(nFormat & DT_WORDBREAK))
        m_rows.assign(1, printrows::SRow{0, text.size()});
    else
        printrows::Rows(text, (rc.right - rc.left) / f.cx, &m_rows);
    const int nHeight = int(m_rows.size()) * f.cy;
    if (nFormat & DT_CALCRECT) {
        if (nFormat & DT_SINGLELINE)
            rc.right = rc.left + utf8cells::ColumnsOf(text, 8) * f.cx;
        rc.bottom = rc.top + nHeight;
        return nHeight;
    }
    int y = rc.top;
    if ((nFormat & DT_SINGLELINE) && (nFormat & DT_BOTTOM))
        y = rc.bottom - f.cy;
    if (!m_bPenSet) {
        m_painter.setPen(Qt::black);
        m_bPenSet = true;
    }
    // Only whole rows are printed: what does not fit in the rectangle is cut off.
    for (const printrows::SRow& row : m_rows) {
        if (y + f.cy > rc.bottom)
            break;
        const std::string_view part = text.substr(row.nOffset, row.nLength);
        int x = rc.left;
        if (nFormat & DT_CENTER)
            x += (rc.right - rc.left - utf8cells::ColumnsOf(part, 8) * f.cx) / 2;
        DrawRow(f, part, x, y);
        y += f.cy;
    }
    return nHeight;
}

void CQtPrintDC::DrawRow(SFont& f, std::string_view text, int x, int y)
{
    const double baseline = y + f.ascent;
    QString run;
    int nRunX = x;
    auto flush = [&] {
        while (!run.isEmpty() && run.back() == u' ')
            run.chop(1);
        if (!run.isEmpty()) {
            UsePainterFont(&f.cells);
            m_painter.drawText(QPointF(nRunX, baseline), run);
        }
        run.clear();
    };
    int nCellX = x;
    for (std::size_t i = 0; i < text.size();) {
        const utf8cells::SChar c = utf8cells::DecodeAt(text, i);
        i += std::size_t(c.nBytes);
        const int cellW = c.nCells * f.cx;
        if (!c.bInvalid && c.ch > 0x20 && c.ch < 0x7F) {
            if (run.isEmpty())
                nRunX = nCellX;
            run += QChar(char16_t(c.ch));
            m_printed.insert(c.ch);
        } else if (!c.bInvalid && c.ch == U' ') {
            if (!run.isEmpty())
                run += u' ';
        } else {
            flush();
            // Anything else alone, centred in its cells; a byte that is no character, or
            // a control character, shows the replacement character.
            const bool bShown = !c.bInvalid && c.ch >= 0xA0;
            const char32_t ch = bShown ? c.ch : U'\uFFFD';
            m_printed.insert(ch);
            const QString s = QString::fromUcs4(&ch, 1);
            const QFont* pFont = &f.font;
            double advance = QFontMetricsF(f.font, &m_device).horizontalAdvance(s);
            // A glyph narrower or wider than its cells is stretched to them: a gap would read
            // as a space between two characters, an overlap hides a neighbour.
            if (advance > 0 && std::abs(advance - cellW) > cellW * 0.03) {
                const int stretch = std::clamp(int(std::lround(100.0 * cellW / advance)), 50, 200);
                auto [it, bNew] = f.stretched.try_emplace(stretch, f.font);
                if (bNew)
                    it->second.setStretch(stretch);
                pFont = &it->second;
                // Measured, a stretched fallback face still reports its plain advance.
                advance = advance * stretch / 100.0;
            }
            UsePainterFont(pFont);
            m_painter.drawText(QPointF(nCellX + (cellW - advance) / 2, baseline), s);
        }
        nCellX += cellW;
    }
    flush();
}

void CQtPrintDC::UsePainterFont(const QFont* pFont)
{
    if (m_pPainterFont != pFont) {
        m_painter.setFont(*pFont);
        m_pPainterFont = pFont;
    }
}

void CQtPrintDC::PainterRestarted()
{
    m_pPainterFont = nullptr;
    m_bPenSet = false;
}

char32_t CQtPrintDC::PrintedCharacter(char32_t named) const
{
    if (m_printed.count(named))
        return named;
    const QString folded = QString::fromUcs4(&named, 1).normalized(QString::NormalizationForm_KC);
    const QList<uint> ucs4 = folded.toUcs4();
    if (ucs4.size() == 1 && m_printed.count(char32_t(ucs4.front())))
        return char32_t(ucs4.front());
    if (named < 0x2E80)
        return named;
    if (m_glyphOwners.empty()) {
        // Chinese falls back from the document's face to the face for Chinese writing, so
        // that is the face whose glyphs the reader's map names.
        QString printed;
        for (char32_t ch : m_printed)
            if (ch >= 0x2E80)
                printed += QString::fromUcs4(&ch, 1);
        const QList<uint> chars = printed.toUcs4();
        for (const auto& f : m_fonts) {
            for (const QRawFont& face : {QRawFont::fromFont(f->font, QFontDatabase::SimplifiedChinese),
                                          QRawFont::fromFont(f->font, QFontDatabase::TraditionalChinese)}) {
                if (!face.isValid())
                    continue;
                std::unordered_map<quint32, char32_t> owners;
                const QList<quint32> glyphs = face.glyphIndexesForString(printed);
                for (qsizetype i = 0; i < glyphs.size() && i < chars.size(); ++i)
                    if (glyphs[i] != 0)
                        owners.emplace(glyphs[i], char32_t(chars[i]));
                m_glyphOwners.emplace_back(face, std::move(owners));
            }
        }
    }
    const QString s = QString::fromUcs4(&named, 1);
    for (const auto& [face, owners] : m_glyphOwners) {
        const QList<quint32> glyph = face.glyphIndexesForString(s);
        if (glyph.size() == 1 && glyph[0] != 0)
            if (const auto it = owners.find(glyph[0]); it != owners.end())
                return it->second;
    }
    return named;
}

bool CQtPrintDC::CorrectPdfText(const QString& path) const
{
    m_glyphOwners.clear(); // built from what is printed by now
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = file.readAll();
    std::string pdf(bytes.constData(), std::size_t(bytes.size()));
    if (pdftextlayer::CorrectUnicodeMaps(pdf, [this](char32_t ch) { return PrintedCharacter(ch); }) == 0)
        return true;
    // The same length: the bytes are written over the old ones.
    return file.seek(0) && file.write(pdf.data(), qint64(pdf.size())) == qint64(pdf.size());
}

CPoint CQtPrintDC::HIMETRICtoLP(CPoint pt) const
{
    const auto scale = [](int n, int dpi) { return int((long long)n * dpi / 2540); };
    return CPoint(scale(pt.x, m_device.logicalDpiX()), scale(pt.y, m_device.logicalDpiY()));
}
