#pragma once

#include "document/CSampleTextBuffer.h"
#include "journal/CDocumentJournal.h"
#include "journal/FileIdentity.h"
#include "platform/CDocument.h"
#include "platform/CViewWindow.h"

#include <memory>

// A C source document: one text buffer for its whole life, and the font every editor view
// of it shows the text in.
class CBriskDoc : public CDocument {
public:
    CBriskDoc();
    ~CBriskDoc() override;

    void DeleteContents() override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    // False when the file could not be written; the user is told why and the document
    // stays modified, under its old name.
    bool OnSaveDocument(const std::string& path) override;

    // From now on every change is journaled in folder until the text is saved or closed.
    void KeepJournal(CJournalFolder& folder);
    CDocumentJournal* Journal() const { return m_pJournal.get(); }

    // The file as another program may have left it since we loaded or saved it.
    enum class EDiskState { Same, Changed, Gone };
    EDiskState DiskState() const;
    // Asks the user about a file that another program changed or removed, and does what
    // they chose; true when the text was reloaded from the file.
    bool AskAboutDiskChange();

    CSampleTextBuffer m_textBuffer;
    const SLogFont m_fontDescription;

private:
    // The text now matches the file at path as it is on disk.
    void InStepWithDisk(const std::string& path);

    std::unique_ptr<CDocumentJournal> m_pJournal;
    SFileIdentity m_disk;
    bool m_bDiskKnown = false;
    bool m_bToldGone = false;
};
