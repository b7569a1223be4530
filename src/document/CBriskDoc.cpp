/*
 * Ties the document to its text buffer and to the file on disk, and puts failures into words for
 * the user. The buffer holds the text and the last file failure, while m_disk holds the file's
 * size and time as last recorded. InStepWithDisk runs after a successful open, reload or save and
 * restarts the journal if there is one; a failed attempt leaves both alone. DiskState compares
 * m_disk with the file as it is now, and both the reload question and the overwrite question
 * depend on it.
 */
#include "document/CBriskDoc.h"

#include "res/AppCommandIds.h"

#include <algorithm>
#include <vector>

#include <pwd.h>

namespace {

// Why a load or save failed, in a sentence for the user.
std::string DescribeFailure(const SFileFailure& failure)
{
    // These kinds have a text of their own; the others are explained by the system's error number.
    switch (failure.kind) {
    case EFileFailure::NotRegular: return "这不是普通文件。";
    case EFileFailure::NoMemory: return "文件太大，内存装不下。";
    case EFileFailure::LineTooLong: return "文件中有一行太长（超过 2 GB），无法编辑。";
    case EFileFailure::NotInEncoding: return "文件中有该编码无效的字节。";
    case EFileFailure::Cancelled: return "已取消打开。";
    default: break;
    }
    std::string reason = CDocument::DescribeFileError(failure.nErrno);
    // Two errors are told here: why no temporary file could be made, and why writing to the
    // original then failed.
    if (failure.bInPlace)
        reason = "无法在文件所在的文件夹中创建临时文件（" +
                 CDocument::DescribeFileError(failure.nTempErrno) +
                 "），改为直接写入原文件，但也失败了：" + reason;
    return reason;
}

// The login name of user uid, or the number when there is none.
std::string UserName(unsigned uid)
{
    // getpwuid_r puts the strings in this buffer, so the name must be copied out before returning,
    // as the std::string result does. An unknown user gives 0 with a null pFound, hence both
    // tests; a failure such as a too small buffer ends in the number.
    std::vector<char> buf(16384);
    passwd pw {};
    passwd* pFound = nullptr;
    if (::getpwuid_r(uid_t(uid), &pw, buf.data(), buf.size(), &pFound) == 0 && pFound && pFound->pw_name)
        return pFound->pw_name;
    return std::to_string(uid);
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
        // A local copy that the lambdas capture by value: they outlive the loop and the kinds
        // array.
        const int nEncoding = kind.nEncoding;
        OnCommandId(kind.nReopen, [this, nEncoding] { ReopenWithEncoding(nEncoding); });
        OnUpdateId(kind.nReopen, [this](CCmdUI& ui) { ui.Enable(!GetPathName().empty()); });
        OnCommandId(kind.nSave, [this, nEncoding] { ConvertEncoding(nEncoding, CPoint(0, 0)); });
        OnUpdateId(kind.nSave, [this, nEncoding](CCmdUI& ui) {
            // Converting to the encoding already in use is not offered, nor is it for a read-only
            // text.
            ui.Enable(!m_textBuffer.IsReadOnly() && Encoding() != nEncoding);
        });
    }
}

CBriskDoc::~CBriskDoc()
{
    // Closing, saved or not, is a clean end: the journal goes with the document.
    m_textBuffer.SetEditRecorder(nullptr);
    // The recorder was detached first, so the buffer has no pointer to the journal once it is
    // destroyed here and DiscardAll runs.
    m_pJournal.reset();
    m_textBuffer.DiscardAll();
}

void CBriskDoc::KeepJournal(CJournalFolder& folder)
{
    // The lambda reads the path and title when it is called, so a later change of name is picked
    // up. It holds this, which is sound because the document owns the journal.
    m_pJournal = std::make_unique<CDocumentJournal>(folder, m_textBuffer, [this] {
        return CDocumentJournal::SIdentity{GetPathName(), GetTitle()};
    });
    m_textBuffer.SetEditRecorder(m_pJournal.get());
    m_pJournal->Restart(GetPathName());
}

// Takes the path as a parameter because a save can go to a path that differs from GetPathName. If
// the file cannot be examined, m_bDiskKnown is false and DiskState reports Same.
void CBriskDoc::InStepWithDisk(const std::string& path)
{
    m_bDiskKnown = StatFile(path, m_disk);
    m_bIgnoredKnown = false;
    m_bToldGone = false;
    if (m_pJournal)
        m_pJournal->Restart(path);
}

// Records the file's state without restarting the journal or clearing m_bToldGone, unlike
// InStepWithDisk.
void CBriskDoc::RememberDiskState()
{
    m_bDiskKnown = !GetPathName().empty() && StatFile(GetPathName(), m_disk);
    m_bIgnoredKnown = false;
}

CBriskDoc::EDiskState CBriskDoc::DiskState() const
{
    // Without a recorded state or a path there is nothing to compare, which counts as unchanged.
    if (!m_bDiskKnown || GetPathName().empty())
        return EDiskState::Same;
    SFileIdentity now;
    if (!StatFile(GetPathName(), now))
        return EDiskState::Gone;
    // Size and time must both match, so a rewrite that keeps the length still shows through its
    // new time.
    return now.nSize == m_disk.nSize && now.nMtimeNs == m_disk.nMtimeNs ? EDiskState::Same : EDiskState::Changed;
}

// Returns true only when the text was replaced by the version on disk; a refusal, a missing file
// and a failed reload all give false.
bool CBriskDoc::AskAboutDiskChange()
{
    const EDiskState state = DiskState();
    if (state == EDiskState::Same)
        return false;
    const std::string& path = GetPathName();
    const std::string name = path.substr(path.rfind('/') + 1);
    if (state == EDiskState::Gone) {
        // The loss is told once; InStepWithDisk clears the flag, so a file that was saved again
        // and then vanishes is reported anew.
        if (!m_bToldGone) {
            m_bToldGone = true;
            // Closing must now ask to save: the text exists nowhere else.
            m_textBuffer.LoseSavedState();
            MessageBox("文件“" + name + "”已在磁盘上被删除或移走。\n文档已标记为已修改，关闭时会询问是否保存。",
                       MB_OK | MB_ICONEXCLAMATION);
        }
        return false;
    }
    // The change the user chose to keep our text over is not asked about again; a save
    // still asks before it overwrites it (m_disk stays what we last loaded or saved).
    SFileIdentity now;
    // Only the very version that was refused stays silent. If the user declined the file with time
    // T1 and another program writes it at T2, the times differ and the question comes back.
    if (m_bIgnoredKnown && StatFile(path, now) && now.nSize == m_ignored.nSize && now.nMtimeNs == m_ignored.nMtimeNs)
        return false;
    std::string question = "文件“" + name + "”已被其他程序修改。是否重新加载？";
    if (IsModified())
        question += "\n\n这里也有未保存的修改：选“是”载入磁盘上的版本并放弃这些修改，选“否”保留这里的文本。";
    if (MessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        // Ours stays, and differs from the file: ask no more about this change, but let a
        // close ask to save.
        m_bIgnoredKnown = StatFile(path, m_ignored);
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
    // A new document has no file, so its journal starts with an empty path.
    if (m_pJournal)
        m_pJournal->Restart({});
    return true;
}

bool CBriskDoc::OnOpenDocument(const std::string& path)
{
    if (!CDocument::OnOpenDocument(path))
        return false;
    // A long load shows how far it has come and may be cancelled.
    CProgressIndicator* progress = GetSite() ? GetSite()->Progress() : nullptr;
    // Stays empty when there is no progress indicator, and the load then runs without reports.
    CCrystalTextBuffer::LoadProgress step;
    if (progress) {
        progress->BeginCancellable("正在打开“" + path.substr(path.rfind('/') + 1) + "”…");
        step = [progress](std::uint64_t nDone, std::uint64_t nTotal) {
            progress->Step(static_cast<long long>(nDone), static_cast<long long>(nTotal));
            // The false returned after a cancel asks the load to stop; that ending is recognised
            // below by the kind Cancelled.
            return !progress->Cancelled();
        };
    }
    const bool bLoaded = m_textBuffer.LoadTextFile(path, ENC_DETECT, step);
    // Ended for success and failure alike, and before any message box appears.
    if (progress)
        progress->End();
    if (bLoaded) {
        InStepWithDisk(path);
        return true;
    }
    const SFileFailure& failure = m_textBuffer.LastFileFailure();
    if (failure.kind == EFileFailure::Cancelled)
        return false; // the user knows
    if (failure.kind == EFileFailure::NotRegular)
        MessageBox("“" + path + "”不是普通文件，无法打开。", MB_OK | MB_ICONEXCLAMATION);
    else
        MessageBox("无法打开文件“" + path + "”。\n" + DescribeFailure(failure),
                   MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// Both questions come before anything is written, so answering no to either leaves the file
// untouched.
bool CBriskDoc::OnSaveDocument(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Asked only when saving to the document's own path, because m_disk describes no other file. A
    // file that is gone needs no question, as there is nothing to overwrite.
    if (path == GetPathName() && DiskState() == EDiskState::Changed &&
        MessageBox("文件“" + name + "”在磁盘上已被其他程序修改。\n仍要用这里的文本覆盖它吗？",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    unsigned nOwner = 0;
    // The call fills nOwner before the && goes on to UserName, so the order of the operands
    // matters.
    if (CCrystalTextBuffer::SaveChangesOwner(path, nOwner) &&
        MessageBox("文件“" + name + "”属于用户“" + UserName(nOwner) + "”，你无权修改它。\n保存会用新文件替换它，文件的所有者将变为你。仍要保存吗？",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (m_textBuffer.SaveTextFile(path)) {
        InStepWithDisk(path);
        return true;
    }
    // Saying nothing would let the user believe the text is safe on disk.
    const SFileFailure& failure = m_textBuffer.LastFileFailure();
    // A character the encoding lacks is named with its place, taken from nBadChar and nBadLine,
    // and the user is pointed to UTF-8.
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
    // Asked before the load, because loading replaces the text and the unsaved changes with it.
    if (IsModified() &&
        MessageBox("“" + GetTitle() + "”已修改。以 " + EncodingName(nEncoding) +
                       " 编码重新打开会丢失这些修改。是否继续？",
                   MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    // On failure the function leaves before the modified flag and the recorded disk state are
    // touched.
    if (!m_textBuffer.LoadTextFile(path, nEncoding)) {
        MessageBox("无法以 " + std::string(EncodingName(nEncoding)) + " 编码重新打开文件“" + path + "”。\n" +
                       DescribeFailure(m_textBuffer.LastFileFailure()),
                   MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    InStepWithDisk(path);
    SetModifiedFlag(false);
    return true;
}

bool CBriskDoc::ConvertEncoding(int nEncoding, CPoint ptCaret)
{
    CPoint ptBad;
    if (m_textBuffer.ConvertEncoding(nullptr, nEncoding, ptCaret, ptBad))
        return true;
    // A negative line points at no character, so that failure is returned without a message.
    if (ptBad.y >= 0)
        MessageBox("无法转换为 " + std::string(EncodingName(nEncoding)) + " 编码：" + DescribeCharacter(ptBad) +
                       "无法用该编码表示。\n文档未做任何更改。",
                   MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// pt holds a line and a byte offset, both counted from 0, while the text shown counts lines from
// 1. A position outside the text still gets the line and a plain 字符.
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
    // The first byte gives the length: 中 starts with 0xE4, so n is 3. A stray 0x9F gets 2, fails
    // the UTF-8 test and is shown as 0x9F. The size test comes first, so a character cut off at
    // the line's end is not read past it.
    const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    if (i + n <= line.size() && IsValidUtf8(line.data() + i, n))
        return where + "字符“" + std::string(line.substr(i, n)) + "”";
    static const char kHex[] = "0123456789ABCDEF";
    return where + "字节 0x" + kHex[b >> 4] + kHex[b & 15];
}
