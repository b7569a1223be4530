#pragma once

#include "platform/CProgressIndicator.h"

#include "platform/CCmdTarget.h"
#include "platform/CPromptService.h"

#include <string>
#include <string_view>
#include <vector>

class CDocument;

// What a document needs from the program around it: the prompts, its template's file type,
// the recently-used list, and a way to take its windows down.
class CDocumentSite {
public:
    virtual ~CDocumentSite() = default;
    virtual CPromptService& Prompts() = 0;
    // Caption of the program's message boxes.
    virtual std::string_view AppName() const = 0;
    // "Brisk Files (*.c)": offered by the open and save choosers.
    virtual std::string_view FilterName() const = 0;
    virtual void AddToRecentFileList(const std::string& path) = 0;
    // Destroys the document's windows and then the document itself.
    virtual void CloseDocument(CDocument& doc) = 0;
    // The title or the path changed: windows showing the document retitle themselves.
    virtual void DocumentTitleChanged(CDocument& doc) = 0;
    // Where long loads show how far they have come; none by default.
    virtual CProgressIndicator* Progress() { return nullptr; }
};

// A document: a file's contents behind one or more views, with its path, title and modified
// flag, and the life cycle new / open / save / close. Derived documents fill in the
// contents; the save and close questions are asked here, once for every kind of document.
//
// Commands: ID_FILE_SAVE, ID_FILE_SAVE_AS and ID_FILE_CLOSE.
class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    void SetSite(CDocumentSite* site) { m_pSite = site; }
    CDocumentSite* GetSite() const { return m_pSite; }

    // Life cycle. The base versions empty the document (DeleteContents) and clear the
    // modified flag; a derived OnOpenDocument then reads the file and tells the user why
    // when it cannot (false then).
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const std::string& path);
    virtual bool OnSaveDocument(const std::string& path);
    virtual void DeleteContents() {}
    // Takes the document and its windows down (through the site).
    virtual void OnCloseDocument();

    const std::string& GetPathName() const { return m_strPathName; }
    // Sets the path and makes the file's name the title; bAddToMRU puts it on the
    // recently-used list.
    void SetPathName(const std::string& path, bool bAddToMRU = true);
    const std::string& GetTitle() const { return m_strTitle; }
    void SetTitle(std::string title);

    bool IsModified() const { return m_bModified; }
    virtual void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

    // Saving. DoSave asks for a name when path is null (Save As) and, when bReplace, makes
    // the saved file the document's path. DoFileSave saves under the current path, or asks
    // for one when there is none or the file there cannot be written.
    bool DoSave(const std::string* path, bool bReplace = true);
    bool DoFileSave();
    // Asks whether to save a modified document. True when the document may close: it was
    // not modified, the user said no, or it was saved.
    bool SaveModified();

    // The views showing the document (not owned), in the order they were added.
    void AddView(CCmdTarget* pView);
    void RemoveView(CCmdTarget* pView);
    const std::vector<CCmdTarget*>& Views() const { return m_views; }

    // A clear sentence for why a file operation failed with the system error number err.
    static std::string DescribeFileError(int err);

protected:
    // A message box with the program's caption; IDOK without a site.
    int MessageBox(std::string_view text, unsigned type);

private:
    void OnFileClose();

    CDocumentSite* m_pSite = nullptr;
    std::string m_strPathName;
    std::string m_strTitle;
    bool m_bModified = false;
    std::vector<CCmdTarget*> m_views;
};
