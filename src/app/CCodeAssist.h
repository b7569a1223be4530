#pragma once

#include "assist/CBackgroundChecker.h"
#include "assist/CCompletionSession.h"
#include "assist/CDocumentAssist.h"
#include "assist/CLanguageServer.h"
#include "platform/CPoint.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CBriskDoc;
class CBriskView;
class CCompletionPopup;
class COutlinePane;
class CTextViewWidget;
class QLabel;
class QSocketNotifier;

// The help while typing, for every open document: the live check after a pause in typing
// with its marks and the status bar's summary, the completion list and the signature tip
// while typing, 格式化代码, go to definition and the hover. The rules are the core's
// (src/assist); this class only ties them to the views, the event loop and the status bar.
// A missing or failing helper program (tcc, clangd, clang-format) is said once, quietly.
class CCodeAssist : public QObject {
    Q_OBJECT
public:
    struct SOptions {
        std::string compiler;                 // tcc's path; empty: no live marks
        std::string languageServer = "clangd";
        std::string formatter = "clang-format";
        int pauseMs = 500;                    // typing pause before the live check
    };
    // say shows a quiet message on the status bar; summary is the label for "2 个错误".
    CCodeAssist(SOptions options, std::function<void(const QString&)> say, QLabel* summary);
    ~CCodeAssist() override;

    // A view of a document was made (the document's state is made with its first view).
    void AttachView(CBriskView& view, CTextViewWidget& host);
    // The view is going; its document stays.
    void DetachView(CBriskView& view);
    // The document is closing: its state goes, the server forgets it.
    void ForgetDocument(CBriskDoc& doc);

    // ---- Live marks ---------------------------------------------------------------------
    // The pause after typing has passed: the document's check starts (the timer calls it).
    void OnPause(CBriskDoc& doc);
    // Takes the finished checks (the checker's descriptor is readable).
    void TakeCheckResults();
    CBackgroundChecker* Checker() const { return m_checker.get(); }
    const CDocumentAssist* AssistOf(const CBriskDoc& doc) const;
    bool PausePending(const CBriskDoc& doc) const;
    // The text of the hover at a text position: the mark's explanation there, or a library
    // function's notes (the server's answer comes later, through the tooltip).
    QString MarkHoverText(const CBriskView& view, CPoint pos) const;

    // ---- Completion -----------------------------------------------------------------------
    // Alt+/: opens the list at the caret wherever a name may start.
    void OpenCompletion(CBriskView& view);
    // Whether a key (Qt::Key) went to the list rather than the text.
    bool OnListKey(CBriskView& view, int qtKey, Qt::KeyboardModifiers modifiers);
    const CCompletionSession& Completion() const { return m_completion; }
    CCompletionPopup* Popup() const { return m_popup.get(); }
    // The signature tip's text (rich text), shown while a call is open; empty: hidden.
    QString SignatureTip() const;

    // ---- Outline ------------------------------------------------------------------------
    // The 程序结构 pane to keep up with the active document (not owned).
    void SetOutlinePane(COutlinePane* pane);
    // Asks for the active document's outline again (at a pause, on a switch of documents).
    void RefreshOutline();

    // ---- Commands -------------------------------------------------------------------------
    void FormatCode(CBriskView& view);
    void GoToDefinition(CBriskView& view);

    CLanguageServer* LanguageServer() const { return m_server.get(); }
    // Other programs for the server and the formatter (before their first use).
    void SetHelperPrograms(std::string languageServer, std::string formatter)
    {
        m_options.languageServer = std::move(languageServer);
        m_options.formatter = std::move(formatter);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SDocState;
    struct SViewLink {
        CBriskView* view = nullptr;
        QPointer<CTextViewWidget> host;
    };

    SDocState* StateOf(const CBriskDoc& doc) const;
    SDocState* StateOf(const CBriskView& view) const;
    SViewLink* LinkOf(QObject* watched);
    void OnDocumentEdited(SDocState& state);
    void RepaintViews(const CBriskDoc& doc);
    void ShowSummaryOf(const CBriskDoc* doc);
    void Say(const std::string& message);

    void AfterInput(CBriskView& view, std::string_view typed);
    void OnListChanged(CBriskView& view, bool bNewList);
    void ShowList(CBriskView& view);
    void InsertChosen(CBriskView& view);
    void UpdateSignature(CBriskView& view, std::string_view typed);
    void HideTips();
    QPoint BelowCaret(CBriskView& view, int column) const;

    // The server, started on first need; null when it cannot run.
    CLanguageServer* Server();
    void WatchServer();
    void DropServerWatch();
    // Sends the document's text to the server; its URI.
    std::string SyncWithServer(CBriskDoc& doc);
    void ShowHover(CBriskView& view, CPoint pos, QPoint globalPos);

    SOptions m_options;
    std::function<void(const QString&)> m_say;
    QPointer<QLabel> m_summary;
    CAssistStatus m_status;
    std::unique_ptr<CBackgroundChecker> m_checker;
    std::unique_ptr<QSocketNotifier> m_checkerNotifier;
    std::map<const CBriskDoc*, std::unique_ptr<SDocState>> m_documents;
    std::vector<SViewLink> m_views;
    const CBriskDoc* m_activeDoc = nullptr;
    int m_nextDocumentId = 1;

    CCompletionSession m_completion;
    std::unique_ptr<CCompletionPopup> m_popup;
    CBriskView* m_listView = nullptr;   // the view the list is open in
    std::unique_ptr<QLabel> m_signatureTip;
    int m_signatureRequest = 0;

    std::unique_ptr<CLanguageServer> m_server;
    bool m_serverTried = false;
    std::unique_ptr<QSocketNotifier> m_serverRead;
    std::unique_ptr<QSocketNotifier> m_serverWrite;
    int m_hoverRequest = 0;

    QPointer<COutlinePane> m_outline;
    int m_outlineRequest = 0;
};
