#include "document/CBriskDoc.h"

namespace {

// Why a load or save failed, in a sentence for the user.
std::string DescribeFailure(const SFileFailure& failure)
{
    switch (failure.kind) {
    case EFileFailure::NotRegular: return "这不是普通文件。";
    case EFileFailure::NoMemory: return "文件太大，内存装不下。";
    case EFileFailure::LineTooLong: return "文件中有一行太长（超过 2 GB），无法编辑。";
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

CBriskDoc::CBriskDoc() : m_textBuffer(*this), m_fontDescription(DocumentFont()) {}

CBriskDoc::~CBriskDoc()
{
    // Closing, saved or not, is a clean end: the journal goes with the document.
    m_textBuffer.SetEditRecorder(nullptr);
    m_pJournal.reset();
    m_textBuffer.DiscardAll();
}

void CBriskDoc::KeepJournal(CJournalFolder& folder)
{
    m_pJournal = std::make_unique<CDocumentJournal>(folder, m_textBuffer, [this] {
        return CDocumentJournal::SIdentity{GetPathName(), GetTitle()};
    });
    m_textBuffer.SetEditRecorder(m_pJournal.get());
    m_pJournal->Restart(GetPathName());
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
    if (m_pJournal)
        m_pJournal->Restart({});
    return true;
}

bool CBriskDoc::OnOpenDocument(const std::string& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    if (m_textBuffer.LoadTextFile(path)) {
        if (m_pJournal)
            m_pJournal->Restart(path);
        return true;
    }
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
    if (m_textBuffer.SaveTextFile(path)) {
        if (m_pJournal)
            m_pJournal->Restart(path);
        return true;
    }
    // Saying nothing would let the user believe the text is safe on disk.
    MessageBox("无法保存文件“" + path + "”。\n" + DescribeFailure(m_textBuffer.LastFileFailure()) +
                   "\n文档未保存，修改仍保留在编辑器中。",
               MB_OK | MB_ICONEXCLAMATION);
    return false;
}
