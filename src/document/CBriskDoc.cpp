#include "document/CBriskDoc.h"

#include <cerrno>

namespace {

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

CBriskDoc::CBriskDoc() : m_textBuffer(*this), m_fontDescription(DocumentFont()) {}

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
    return m_textBuffer.LoadTextFile(path);
}

bool CBriskDoc::OnSaveDocument(const std::string& path)
{
    errno = 0;
    if (m_textBuffer.SaveTextFile(path))
        return true;
    // Saying nothing would let the user believe the text is safe on disk.
    const int err = errno;
    MessageBox("无法保存文件“" + path + "”。\n" + DescribeFileError(err) +
                   "\n文档未保存，修改仍保留在编辑器中。",
               MB_OK | MB_ICONEXCLAMATION);
    return false;
}
