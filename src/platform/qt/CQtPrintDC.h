#pragma once

// A printer context on a QPainter: text on the cell grid of the selected font, so a page
// looks like the screen and a row holds exactly the cells that were counted for it. Runs of
// plain ASCII are drawn as text with the font's advance stretched to the cell; any other
// character is drawn alone, its advance stretched to its cells, so that a reader of the
// PDF finds no gaps between characters to take for spaces. Drawing text, not glyph
// outlines, keeps the preview's recording small and the PDF's text searchable.

#include "platform/CPrintDC.h"

#include <QFont>
#include <QRawFont>

#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class QPaintDevice;
class QPainter;

namespace printrows {
struct SRow;
}

class CQtPrintDC final : public CPrintDC {
public:
    CQtPrintDC(QPainter& painter, QPaintDevice& device);
    ~CQtPrintDC() override;

    int GetDeviceCaps(int nIndex) const override;
    int GetScreenDeviceCaps(int nIndex) const override;
    bool SelectFont(const SLogFont* pFont) override;
    CSize GetTextExtent(std::string_view text) override;
    int DrawText(std::string_view text, CRect& rc, unsigned nFormat) override;
    CPoint HIMETRICtoLP(CPoint pt) const override;

    // The painter was begun again, on another device: its font and pen are its defaults.
    void PainterRestarted();

    // The character printed that a reader given `named` for one of its glyphs should read:
    // named itself when it was printed, else the printed character it folds to (a Kangxi
    // radical to its ideograph), else the printed character that a face used here draws
    // with the same glyph (a simplified radical and its ideograph, such as U+2ECB and 车).
    char32_t PrintedCharacter(char32_t named) const;
    // Corrects the text layer of the PDF file printed through this context; false when the
    // file could not be read or written.
    bool CorrectPdfText(const QString& path) const;

private:
    struct SFont {
        SLogFont desc;
        QFont font;    // as the face draws
        QFont cells;   // the same with every advance stretched to the cell
        int cx = 1;
        int cy = 1;
        double ascent = 0;
        std::map<int, QFont> stretched; // the face at a horizontal stretch, by stretch
    };
    SFont& Font(const SLogFont& desc);
    void DrawRow(SFont& f, std::string_view text, int x, int y);
    // Sets the painter's font only when it changes: every change is recorded in a preview.
    void UsePainterFont(const QFont* pFont);

    QPainter& m_painter;
    QPaintDevice& m_device;
    std::vector<std::unique_ptr<SFont>> m_fonts;
    SFont* m_pFont = nullptr;
    const QFont* m_pPainterFont = nullptr;
    bool m_bPenSet = false;
    std::vector<printrows::SRow> m_rows;
    std::unordered_set<char32_t> m_printed;
    // For each face that drew Chinese: glyph index to the printed character drawn with it.
    mutable std::vector<std::pair<QRawFont, std::unordered_map<quint32, char32_t>>> m_glyphOwners;
};
