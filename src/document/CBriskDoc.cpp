#include "document/CBriskDoc.h"

#include "res/AppCommandIds.h"

#include <algorithm>

namespace {

// Why a load or save failed, in a sentence for the user.
std::string DescribeFailure(const SFileFailure& failure)
{
    switch (failure.kind) {
    case EFileFailure::NotRegular: return "这不是普通文件。";
    case EFileFailure::NoMemory: return "文件太大，内存装不下。";
    case EFileFailure::LineTooLong: return "文件中有一行太长（超过 2 GB），无法编辑。";
    case EFileFailure::NotInEncoding: return "文件中有该编码无效的字节。";
    default: break;
    }
    std::string reason = CDocument::DescribeFileError(failure.nErrno);
    if (failure.bInPlace)
        reason = "无法在文件所在的文件夹中创建临时文件（" +
                 CDocument::DescribeFileError(failure.nTempErrno) +
                 "），改为直接写入原文件，但也失败了：" + reason;
    return reason;
}

SLogFont DocumentFont()
{
    SLogFont lf;
    lf.lfHeight = 0;
    lf.lfWeight = FW_NORMAL;
    lf.lfItalic = false;
    lf.lfCharSet = 0;
    lf.lfPitchAndFamily = 0;
    lf.lfFaceName = "Courier";
    return lf;
}

} // namespace

CBriskDoc::CBriskDoc() : m_textBuffer(*this), m_fontDescription(DocumentFont())
{
    OnUpdateId(ID_INDICATOR_ENCODING, [this](CCmdUI& ui) {
        ui.SetText(EncodingName(Encoding()));
        ui.Enable();
    });
    const struct {
        UINT nReopen, nSave;
        int nEncoding;
    } kinds[] = {{ID_ENCODING_REOPEN_UTF8, ID_ENCODING_SAVE_UTF8, ENC_UTF8},
                 {ID_ENCODING_REOPEN_GB18030, ID_ENCODING_SAVE_GB18030, ENC_GB18030}};
    for (const auto& kind : kinds) {
        const int nEncoding = kind.nEncoding;
        OnCommandId(kind.nReopen, [this, nEncoding] { ReopenWithEncoding(nEncoding); });
        OnUpdateId(kind.nReopen, [this](CCmdUI& ui) { ui.Enable(!GetPathName().empty()); });
        OnCommandId(kind.nSave, [this, nEncoding] { ConvertEncoding(nEncoding, CPoint(0, 0)); });
        OnUpdateId(kind.nSave, [this, nEncoding](CCmdUI& ui) {
            ui.Enable(!m_textBuffer.IsReadOnly() && Encoding() != nEncoding);
        });
    }
}

CBriskDoc::~CBriskDoc()
{
    m_textBuffer.DiscardAll();
}

void CBriskDoc::DeleteContents()
{
    CDocument::DeleteContents();
    m_textBuffer.DiscardAll();
}

bool CBriskDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return false;
    m_textBuffer.StartEmpty();
    return true;
}

bool CBriskDoc::OnOpenDocument(const std::string& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    if (m_textBuffer.LoadTextFile(path))
        return true;
    const SFileFailure& failure = m_textBuffer.LastFileFailure();
    if (failure.kind == EFileFailure::NotRegular)
        MessageBox("“" + path + "”不是普通文件，无法打开。", MB_OK | MB_ICONEXCLAMATION);
    else
        MessageBox("无法打开文件“" + path + "”。\n" + DescribeFailure(failure),
                   MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CBriskDoc::OnSaveDocument(const std::string& path)
{
    if (m_textBuffer.SaveTextFile(path))
        return true;
    // Saying nothing would let the user believe the text is safe on disk.
    const SFileFailure& failure = m_textBuffer.LastFileFailure();
    const std::string reason =
        failure.kind == EFileFailure::Unencodable
            ? DescribeCharacter(CPoint(failure.nBadChar, failure.nBadLine)) + "无法用 " +
                  EncodingName(Encoding()) + " 编码保存。可先将文档转换为 UTF-8 编码。"
            : DescribeFailure(failure);
    MessageBox("无法保存文件“" + path + "”。\n" + reason + "\n文档未保存，修改仍保留在编辑器中。",
               MB_OK | MB_ICONEXCLAMATION);
    return false;
}

bool CBriskDoc::ReopenWithEncoding(int nEncoding)
{
    const std::string path = GetPathName();
    if (path.empty())
        return false;
    if (IsModified() &&
        MessageBox("“" + GetTitle() + "”已修改。以 " + EncodingName(nEncoding) +
                       " 编码重新打开会丢失这些修改。是否继续？",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (!m_textBuffer.LoadTextFile(path, nEncoding)) {
        MessageBox("无法以 " + std::string(EncodingName(nEncoding)) + " 编码重新打开文件“" + path + "”。\n" +
                       DescribeFailure(m_textBuffer.LastFileFailure()),
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CBriskDoc::ConvertEncoding(int nEncoding, CPoint ptCaret)
{
    CPoint ptBad;
    if (m_textBuffer.ConvertEncoding(nullptr, nEncoding, ptCaret, ptBad))
        return true;
    if (ptBad.y >= 0)
        MessageBox("无法转换为 " + std::string(EncodingName(nEncoding)) + " 编码：" + DescribeCharacter(ptBad) +
                       "无法用该编码表示。\n文档未做任何更改。",
                   MB_OK | MB_ICONEXCLAMATION);
    return false;
}

std::string CBriskDoc::DescribeCharacter(CPoint pt) const
{
    std::string where = "第 " + std::to_string(pt.y + 1) + " 行的";
    if (pt.y < 0 || pt.y >= m_textBuffer.LineCount())
        return where + "字符";
    const std::string_view line = m_textBuffer.LineView(pt.y);
    const std::size_t i = std::size_t(std::max(0, pt.x));
    if (i >= line.size())
        return where + "字符";
    // A well-formed character is shown as itself; a stray byte by its value.
    const auto b = static_cast<unsigned char>(line[i]);
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + n <= line.size() && IsValidUtf8(line.data() + i, n))
        return where + "字符“" + std::string(line.substr(i, n)) + "”";
    static const char kHex[] = "0123456789ABCDEF";
    return where + "字节 0x" + kHex[b >> 4] + kHex[b & 15];
}
