#pragma once

#include "document/CSampleTextBuffer.h"
#include "journal/CDocumentJournal.h"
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

    CSampleTextBuffer m_textBuffer;
    const SLogFont m_fontDescription;

private:
    std::unique_ptr<CDocumentJournal> m_pJournal;
};
