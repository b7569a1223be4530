/*
 * Runs a document's life cycle of new, open, save and close, and leaves the contents to derived
 * classes. Both save commands end in DoSave, which finds a name, calls OnSaveDocument and only
 * then adopts the new path. Closing goes through SaveModified first, so a cancelled question or a
 * failed save stops it. Prompts, the recent file list and the teardown of windows all come from
 * the site, which may be null.
 */
#include "platform/CDocument.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string FileName(const std::string& path)
{
    // Either kind of slash separates; a path that ends in one gives an empty name.
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether saving under path can write the file there (or make it anew). Nothing is opened:
// an open could wait on a FIFO.
bool CanWriteExisting(const std::string& path)
{
    struct stat st {};
    // Any failure of stat counts as writable, for example a missing folder; the save itself then
    // shows whether it works.
    if (::stat(path.c_str(), &st) != 0)
        return true; // a file that is gone is simply written anew
    return ::access(path.c_str(), W_OK) == 0;
}

} // namespace

CDocument::CDocument()
{
    OnCommandId(ID_FILE_SAVE, [this] { DoFileSave(); });
    OnCommandId(ID_FILE_SAVE_AS, [this] { DoSave(nullptr); });
    OnCommandId(ID_FILE_CLOSE, [this] { OnFileClose(); });
}

CDocument::~CDocument() = default;

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const std::string& path)
{
    // The path is neither read nor stored here, so the document keeps its old path and title until
    // SetPathName is called.
    DeleteContents();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnSaveDocument(const std::string&)
{
    SetModifiedFlag(false);
    return true;
}

void CDocument::OnCloseDocument()
{
    if (m_pSite)
        m_pSite->CloseDocument(*this); // destroys this document: nothing may follow
}

void CDocument::SetPathName(const std::string& path, bool bAddToMRU)
{
    m_strPathName = path;
    m_strTitle = FileName(path);
    if (bAddToMRU && m_pSite)
        m_pSite->AddToRecentFileList(path);
    if (m_pSite)
        m_pSite->DocumentTitleChanged(*this);
}

void CDocument::SetTitle(std::string title)
{
    m_strTitle = std::move(title);
    if (m_pSite)
        m_pSite->DocumentTitleChanged(*this);
}

bool CDocument::DoSave(const std::string* path, bool bReplace)
{
    // A copy, because path may point at m_strPathName itself, which SetPathName assigns below. An
    // empty path asks for a name just as null does.
    std::string newName = path ? *path : std::string();
    if (newName.empty()) {
        if (!m_pSite)
            return false;
        std::string suggested = m_strPathName;
        if (suggested.empty()) {
            suggested = m_strTitle;
            const std::string_view filter = m_pSite->FilterName();
            // "Name (*.c)": a new document is offered under its title with the extension.
            const auto star = filter.find("*.");
            // For "Brisk Files (*.c)" star is 13 and close is 16, so the two characters from 14
            // on, ".c", are appended and "Draft" becomes "Draft.c". A title that already has a dot
            // stays as it is.
            const auto close = filter.find(')', star);
            if (star != std::string_view::npos && close != std::string_view::npos &&
                suggested.find('.') == std::string::npos)
                suggested += std::string(filter.substr(star + 1, close - star - 1));
        }
        auto chosen = m_pSite->Prompts().ChooseSaveFile("另存为", m_pSite->FilterName(),
                                                        suggested);
        if (!chosen || chosen->empty())
            return false;
        newName = std::move(*chosen);
    }
    // A failed save leaves the document modified, under its old name, and says so.
    if (!OnSaveDocument(newName))
        return false;
    // Without bReplace the file is written but the document keeps its path and title.
    if (bReplace)
        SetPathName(newName);
    return true;
}

bool CDocument::DoFileSave()
{
    // A file that exists but cannot be written leads to the name chooser instead of a failed save.
    if (m_strPathName.empty() || !CanWriteExisting(m_strPathName))
        return DoSave(nullptr);
    return DoSave(&m_strPathName);
}

bool CDocument::SaveModified()
{
    if (!IsModified())
        return true;
    const std::string name = m_strPathName.empty() ? m_strTitle : m_strPathName;
    switch (MessageBox("是否将更改保存到 " + name + "？", MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDCANCEL:
        return false;
    case IDYES:
        // A cancelled name chooser or a failed save gives false here, which keeps the document
        // open.
        return DoFileSave();
    default:
        return true;
    }
}

void CDocument::AddView(CCmdTarget* pView)
{
    // Null and views already in the list are ignored, so one RemoveView always undoes any number
    // of AddView calls.
    if (pView && std::find(m_views.begin(), m_views.end(), pView) == m_views.end())
        m_views.push_back(pView);
}

void CDocument::RemoveView(CCmdTarget* pView)
{
    std::erase(m_views, pView);
}

std::string CDocument::DescribeFileError(int err)
{
    switch (err) {
    case EACCES:
    case EPERM: return "没有访问权限。";
    case EROFS: return "该位置是只读的。";
    // EDQUOT is not defined on every system, hence the guard; where it exists, an exceeded quota
    // reads as a full disk.
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return "磁盘空间不足。";
    case ENOENT: return "找不到该文件或文件夹。";
    case EISDIR: return "这是一个文件夹，不是文件。";
    case ENAMETOOLONG: return "路径太长。";
    case ENOTDIR: return "路径中有一部分不是文件夹。";
    case ELOOP: return "路径中的符号链接太多（可能形成了循环）。";
    case EIO: return "读写时发生输入/输出错误。";
    case ENOMEM: return "内存不足。";
    case EFBIG: return "文件太大。";
    case ETXTBSY: return "该文件正被其他程序使用。";
    // Zero means no error number was recorded, so strerror would have nothing useful to say.
    default: return err ? std::string(std::strerror(err)) : std::string("未知错误。");
    }
}

int CDocument::MessageBox(std::string_view text, unsigned type)
{
    if (!m_pSite)
        return IDOK;
    return m_pSite->Prompts().MessageBox(text, m_pSite->AppName(), type);
}

void CDocument::OnFileClose()
{
    if (!SaveModified())
        return;
    // Must stay the last step, since the site destroys this document during the call.
    OnCloseDocument();
}
