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

void CBriskDoc::InStepWithDisk(const std::string& path)
{
    m_bDiskKnown = StatFile(path, m_disk);
    m_bToldGone = false;
    if (m_pJournal)
        m_pJournal->Restart(path);
}

CBriskDoc::EDiskState CBriskDoc::DiskState() const
{
    if (!m_bDiskKnown || GetPathName().empty())
        return EDiskState::Same;
    SFileIdentity now;
    if (!StatFile(GetPathName(), now))
        return EDiskState::Gone;
    return now.nSize == m_disk.nSize && now.nMtimeNs == m_disk.nMtimeNs ? EDiskState::Same : EDiskState::Changed;
}

bool CBriskDoc::AskAboutDiskChange()
{
    const EDiskState state = DiskState();
    if (state == EDiskState::Same)
        return false;
    const std::string& path = GetPathName();
    const std::string name = path.substr(path.rfind('/') + 1);
    if (state == EDiskState::Gone) {
        if (!m_bToldGone) {
            m_bToldGone = true;
            // Closing must now ask to save: the text exists nowhere else.
            m_textBuffer.LoseSavedState();
            MessageBox("文件“" + name + "”已在磁盘上被删除或移走。\n文档已标记为已修改，关闭时会询问是否保存。",
                       MB_OK | MB_ICONEXCLAMATION);
        }
        return false;
    }
    std::string question = "文件“" + name + "”已被其他程序修改。是否重新加载？";
    if (IsModified())
        question += "\n\n这里也有未保存的修改：选“是”载入磁盘上的版本并放弃这些修改，选“否”保留这里的文本。";
    if (MessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // Ours stays, and differs from the file: ask no more about this change, but let a
        // close ask to save.
        m_bDiskKnown = StatFile(path, m_disk);
        m_textBuffer.LoseSavedState();
        return false;
    }
    if (!m_textBuffer.LoadTextFile(path)) {
        MessageBox("无法重新加载文件“" + path + "”。\n" + DescribeFailure(m_textBuffer.LastFileFailure()),
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    InStepWithDisk(path);
    m_textBuffer.MarkModified(false);
    return true;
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
        InStepWithDisk(path);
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
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (path == GetPathName() && DiskState() == EDiskState::Changed &&
        MessageBox("文件“" + name + "”在磁盘上已被其他程序修改。\n仍要用这里的文本覆盖它吗？",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (m_textBuffer.SaveTextFile(path)) {
        InStepWithDisk(path);
        return true;
    }
    // Saying nothing would let the user believe the text is safe on disk.
    MessageBox("无法保存文件“" + path + "”。\n" + DescribeFailure(m_textBuffer.LastFileFailure()) +
                   "\n文档未保存，修改仍保留在编辑器中。",
               MB_OK | MB_ICONEXCLAMATION);
    return false;
}
