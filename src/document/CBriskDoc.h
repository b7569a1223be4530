#pragma once

#include "document/CSampleTextBuffer.h"
#include "platform/CDocument.h"
#include "platform/CViewWindow.h"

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

    CSampleTextBuffer m_textBuffer;
    const SLogFont m_fontDescription;
};
