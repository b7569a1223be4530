// Copy, the clipboard operations, the two status indicators and the drag source of
// CCrystalTextView.

#include "buffer/CCrystalTextBuffer.h"
#include "editor/CCrystalTextView.h"
#include "platform/CClipboard.h"
#include "platform/Utf8Cells.h"

#include <algorithm>
#include <cstdio>

namespace {

// The last text copied here whose lines held CR bytes, with its line breaks. The clipboard
// carries plain text, where such a CR would read as a break of its own.
struct SCopiedLines {
    bool bKept = false;
    std::string text;
    std::vector<std::size_t> lineBreaks;
};

SCopiedLines& LastCopiedLines()
{
    static SCopiedLines s_copied;
    return s_copied;
}

} // namespace

void CCrystalTextView::RegisterClipboardCommands()
{
    OnCommandId(ID_EDIT_COPY, [this] { OnEditCopy(); });
    OnUpdateId(ID_EDIT_COPY, [this](CCmdUI& ui) { ui.Enable(m_ptSelFrom != m_ptSelTo); });
    OnUpdateId(ID_EDIT_INDICATOR_READ, [this](CCmdUI& ui) { UpdateCaretIndicator(ui); });
    OnUpdateId(ID_EDIT_INDICATOR_POSITION, [this](CCmdUI& ui) { UpdateLineEndingIndicator(ui); });
}

// ---------------------------------------------------------------------------------------
// Clipboard

bool CCrystalTextView::ClipboardHasText()
{
    return m_pClipboard && m_pClipboard->HasText();
}

bool CCrystalTextView::CopyTextToClipboard(std::string_view text)
{
    if (text.empty() || !m_pClipboard)
        return false;
    return m_pClipboard->SetText(text);
}

bool CCrystalTextView::ReadTextFromClipboard(std::string& text)
{
    std::string got;
    if (!m_pClipboard || !m_pClipboard->GetText(got))
        return false;
    // Other programs here end lines with LF alone; the buffer breaks lines at CR LF or CR,
    // so a bare LF gets its CR rather than ending up as a character inside one long line.
    text.clear();
    text.reserve(got.size());
    char prev = 0;
    for (const char c : got) {
        if (c == '\n' && prev != '\r')
            text += '\r';
        text += c;
        prev = c;
    }
    return true;
}

bool CCrystalTextView::CopyRangeToClipboard(CPoint ptFrom, CPoint ptTo)
{
    std::string text;
    CopyRange(ptFrom, ptTo, text);
    SCopiedLines& copied = LastCopiedLines();
    copied = SCopiedLines();
    if (!CopyTextToClipboard(text))
        return false;
    const auto nBreaks = std::size_t(ptTo.y - ptFrom.y);
    if (m_pBuffer && std::size_t(std::count(text.begin(), text.end(), '\r')) != nBreaks) {
        copied.lineBreaks = m_pBuffer->LineBreaksOf(ptFrom.y, ptFrom.x, ptTo.y);
        copied.text = std::move(text);
        copied.bKept = true;
    }
    return true;
}

bool CCrystalTextView::ReadPasteText(SPasteText& paste)
{
    paste.lineBreaks.clear();
    paste.bExactBreaks = false;
    const SCopiedLines& copied = LastCopiedLines();
    if (copied.bKept && m_pClipboard && m_pClipboard->GetText(paste.text) &&
        paste.text == copied.text) {
        paste.lineBreaks = copied.lineBreaks;
        paste.bExactBreaks = true;
        return true;
    }
    return ReadTextFromClipboard(paste.text);
}

void CCrystalTextView::OnEditCopy()
{
    if (m_ptSelFrom == m_ptSelTo)
        return;
    OrderSelection();
    CopyRangeToClipboard(m_ptOrderedSelStart, m_ptOrderedSelEnd);
}

// ---------------------------------------------------------------------------------------
// Status indicators

void CCrystalTextView::UpdateCaretIndicator(CCmdUI& ui)
{
    // The column counts characters: a Chinese character is one column, not three bytes.
    const std::string_view line = LineView(m_ptCaret.y);
    int nColumn = 1;
    for (std::size_t i = 0; i < line.size() && i < std::size_t(m_ptCaret.x);
         i = utf8cells::NextBoundary(line, i))
        ++nColumn;
    char text[64];
    std::snprintf(text, sizeof text, "Ln %d, Col %d", m_ptCaret.y + 1, nColumn);
    ui.SetText(text);
}

void CCrystalTextView::UpdateLineEndingIndicator(CCmdUI& ui)
{
    const char* pszMode = nullptr;
    if (m_pBuffer) {
        switch (m_pBuffer->LineEnding()) {
        case EOL_DOS: pszMode = "DOS"; break;
        case EOL_UNIX: pszMode = "UNIX"; break;
        case EOL_MAC: pszMode = "MAC"; break;
        default: break;
        }
    }
    ui.SetText(pszMode ? pszMode : "");
    ui.Enable(pszMode != nullptr);
}

// ---------------------------------------------------------------------------------------
// Drag source

bool CCrystalTextView::BuildDragData(std::string& text)
{
    OrderSelection();
    if (m_ptOrderedSelStart == m_ptOrderedSelEnd)
        return false;
    CopyRange(m_ptOrderedSelStart, m_ptOrderedSelEnd, text);
    m_ptDragFrom = m_ptOrderedSelStart;
    m_ptDragTo = m_ptOrderedSelEnd;
    return true;
}

int CCrystalTextView::AllowedDragEffects()
{
    return DROPEFFECT_COPY;
}

void CCrystalTextView::DragFinished(int nEffect) {}

void CCrystalTextView::BeginTextDrag()
{
    std::string text;
    if (!BuildDragData(text))
        return;
    // A drop into this same buffer and the removal of the moved text undo as one step.
    CCrystalTextBuffer* const pBuffer = m_pBuffer;
    if (pBuffer)
        pBuffer->OpenGroup(false);
    m_bDragSourceActive = true;
    const int nEffect = m_pWnd ? m_pWnd->DoDragDrop(text, AllowedDragEffects()) : DROPEFFECT_NONE;
    if (nEffect != DROPEFFECT_NONE)
        DragFinished(nEffect);
    m_bDragSourceActive = false;
    if (pBuffer)
        pBuffer->CloseGroup(this);
}
