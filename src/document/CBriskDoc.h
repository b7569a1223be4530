#pragma once

#include "document/CSampleTextBuffer.h"
#include "journal/CDocumentJournal.h"
#include "journal/FileIdentity.h"
#include "platform/CDocument.h"
#include "platform/CPoint.h"
#include "platform/CViewWindow.h"

#include <memory>

// A C source document: one text buffer for its whole life, and the font every editor view
// of it shows the text in.
//
// Commands: the status bar's encoding pane (ID_INDICATOR_ENCODING gets the encoding's name
// as its text), ID_ENCODING_REOPEN_* and ID_ENCODING_SAVE_* (which a view handles first,
// to keep its caret for undo).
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

    // The file's encoding (ENC_*): what the text is saved as, and what the program built
    // from it prints.
    int Encoding() const { return m_textBuffer.Encoding(); }
    // Reads the file again as nEncoding (ENC_UTF8 or ENC_GB18030), after asking when the
    // document is modified. False, with the text kept, when the user declines or the file
    // is not valid in that encoding (the user is told).
    bool ReopenWithEncoding(int nEncoding);
    // Makes the next save write nEncoding, as an undoable change that puts the caret back at
    // ptCaret. A character the encoding cannot hold is reported and nothing changes.
    bool ConvertEncoding(int nEncoding, CPoint ptCaret);
    // "第 3 行的“X”": where the character at pt is, for messages.
    std::string DescribeCharacter(CPoint pt) const;

    // From now on every change is journaled in folder until the text is saved or closed.
    void KeepJournal(CJournalFolder& folder);
    CDocumentJournal* Journal() const { return m_pJournal.get(); }

    // The file as another program may have left it since we loaded or saved it.
    enum class EDiskState { Same, Changed, Gone };
    EDiskState DiskState() const;
    // Asks the user about a file that another program changed or removed, and does what
    // they chose; true when the text was reloaded from the file.
    bool AskAboutDiskChange();
    // The file as it is now is what later changes are measured against (a restored text,
    // whose user was told if the file had changed).
    void RememberDiskState();

    CSampleTextBuffer m_textBuffer;
    const SLogFont m_fontDescription;

private:
    // The text now matches the file at path as it is on disk.
    void InStepWithDisk(const std::string& path);

    std::unique_ptr<CDocumentJournal> m_pJournal;
    SFileIdentity m_disk;
    bool m_bDiskKnown = false;
    SFileIdentity m_ignored; // the change on disk the user chose to keep our text over
    bool m_bIgnoredKnown = false;
    bool m_bToldGone = false;
};
