/*
 * Runs the live help for the open documents: error marks, completion, signature tips, hover texts,
 * formatting and the outline. An edit reaches the document's SDocState, which moves its marks and
 * restarts a pause timer; when typing rests, a copy of the text goes to the background checker and
 * the results come back through a notifier. Input callbacks and the event filter drive the list
 * and the tips. Built-in knowledge answers at once, and the language server's answer may replace
 * or extend it later. Since answers arrive late, each is checked against a ticket, generation,
 * request number or the list of live views.
 */
#include "app/CCodeAssist.h"

#include "app/CBriskView.h"
#include "app/CCompletionPopup.h"
#include "app/COutlinePane.h"
#include "assist/CodeFormatter.h"
#include "assist/LibraryFunctions.h"
#include "assist/LspPositions.h"
#include "assist/SignatureHelp.h"
#include "buffer/CDeleteContext.h"
#include "buffer/CInsertContext.h"
#include "document/CBriskDoc.h"
#include "host/CTextViewWidget.h"
#include "res/AppCommandIds.h"
#include "syntax/ColorizeCLine.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace {

// The document's lines, viewed in place: valid until the next change of the text.
std::vector<std::string_view> LinesOf(const CBriskDoc& doc)
{
    const CCrystalTextBuffer& buffer = doc.m_textBuffer;
    std::vector<std::string_view> lines;
    lines.reserve(size_t(buffer.LineCount()));
    buffer.ForEachLine(0, buffer.LineCount(), [&](const SLineInfo& li) { lines.emplace_back(li.pText, size_t(li.nChars)); });
    return lines;
}

// Puts '\n' between the lines and none after the last, so "a" and "b" become "a\nb". Line numbers
// and offsets worked out on this string therefore match the document's lines.
std::string Joined(const std::vector<std::string_view>& lines)
{
    size_t total = 0;
    for (const std::string_view line : lines)
        total += line.size() + 1;
    std::string text;
    text.reserve(total);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            text += '\n';
        text += lines[i];
    }
    return text;
}

std::string FolderOf(const std::string& path)
{
    // A path without a slash, such as the empty path of an untitled text, gives an empty folder;
    // "/home/a/x.c" gives "/home/a".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// The name (letters, digits, '_') around a byte column, and where it starts.
std::pair<std::string, int> WordAt(std::string_view line, int column)
{
    // The cast is needed because isalnum is undefined for negative values, which the bytes of
    // non-ASCII characters have where char is signed.
    const auto isName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    // A column just past a name still finds it: in "int sum1;" columns 4 to 8 all give "sum1" with
    // start 4. Where no name touches the column the text is empty.
    int begin = std::clamp(column, 0, int(line.size()));
    int end = begin;
    while (begin > 0 && isName(line[size_t(begin - 1)]))
        --begin;
    while (end < int(line.size()) && isName(line[size_t(end)]))
        ++end;
    return {std::string(line.substr(size_t(begin), size_t(end - begin))), begin};
}

// For text that goes into rich-text labels and tooltips: unescaped, the <stdio.h> of a message
// would be taken for a tag.
QString Escaped(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())).toHtmlEscaped(); }

} // namespace

// A document's live state; it hears every change of the document's text.
struct CCodeAssist::SDocState final : CBufferView {
    CCodeAssist* owner = nullptr;
    CBriskDoc* doc = nullptr;
    // Check results find their document by this number and not by address, so a late result for a
    // closed document cannot land on a new one allocated at the same place.
    int id = 0;
    CDocumentAssist assist;
    QTimer pause;
    bool edited = false; // a change since the last key reached the list

    void OnBufferChange(CBufferView*, CUpdateContext* pContext, std::uint32_t dwFlags, int nLine) override
    {
        // A change of line flags alone leaves the text as it was, so the marks stay and no new
        // check is due.
        if (dwFlags & UPD_FLAGS_ONLY)
            return;
        edited = true;
        if (dwFlags & UPD_EVERYTHING) {
            // A load or a reload: the old marks say nothing about the new text.
            assist.FinishCheck(assist.BeginCheck(), {}, {});
        } else if (auto* insert = dynamic_cast<CInsertContext*>(pContext)) {
            assist.OnEdit({insert->ptStart.y, insert->ptStart.x, insert->ptStart.y, insert->ptStart.x,
                           insert->ptEnd.y, insert->ptEnd.x});
        } else if (auto* erase = dynamic_cast<CDeleteContext*>(pContext)) {
            assist.OnEdit({erase->ptStart.y, erase->ptStart.x, erase->ptEnd.y, erase->ptEnd.x, erase->ptStart.y,
                           erase->ptStart.x});
        } else if (nLine >= 0) {
            // With no insert or delete context the line is treated as replaced whole, at its
            // present length. A line number past the end counts as length 0.
            const int length = nLine < doc->m_textBuffer.LineCount() ? doc->m_textBuffer.LineLength(nLine) : 0;
            assist.OnEdit({nLine, 0, nLine, length, nLine, length});
        }
        owner->OnDocumentEdited(*this);
    }
};

// Without a compiler path no checker is made, and OnPause reports that instead of submitting a
// job. With one, the checker's descriptor wakes the event loop, so results are taken in this
// object's thread and not in the background.
CCodeAssist::CCodeAssist(SOptions options, std::function<void(const QString&)> say, QLabel* summary)
    : m_options(std::move(options)), m_say(std::move(say)), m_summary(summary),
      m_popup(std::make_unique<CCompletionPopup>())
{
    if (!m_options.compiler.empty()) {
        m_checker = std::make_unique<CBackgroundChecker>(m_options.compiler);
        m_checkerNotifier = std::make_unique<QSocketNotifier>(m_checker->NotifyFd(), QSocketNotifier::Read);
        connect(m_checkerNotifier.get(), &QSocketNotifier::activated, this, [this] { TakeCheckResults(); });
    }
    m_popup->onChosen = [this](int row) {
        if (!m_listView || !m_completion.IsOpen())
            return;
        // A row chosen in the popup is reached with the session's own Up and Down keys: from entry
        // 1 to row 3 takes two Downs. Each loop also ends when the session does not take the key,
        // so it cannot hang there.
        while (m_completion.Selected() < row && m_completion.OnKey(CCompletionSession::EKey::Down) == CCompletionSession::EKeyResult::Taken) {}
        while (m_completion.Selected() > row && m_completion.OnKey(CCompletionSession::EKey::Up) == CCompletionSession::EKeyResult::Taken) {}
        InsertChosen(*m_listView);
    };
    m_signatureTip = std::make_unique<QLabel>();
    // The tip must not take the focus: a FocusOut of the editor would make eventFilter hide it
    // again.
    m_signatureTip->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    m_signatureTip->setAttribute(Qt::WA_ShowWithoutActivating);
    m_signatureTip->setTextFormat(Qt::RichText);
    m_signatureTip->setMargin(4);
    m_signatureTip->setStyleSheet(QStringLiteral("QLabel { background: #ffffe1; color: black; border: 1px solid #a0a0a0; }"));
}

CCodeAssist::~CCodeAssist()
{
    // The buffers outlive this object and would go on calling the states, so each state is
    // detached before the map destroys it.
    for (auto& [doc, state] : m_documents)
        const_cast<CBriskDoc*>(doc)->m_textBuffer.DetachView(state.get());
    // The views are gone by now (they go with the main window); only the buffers remain.
    // Requests the server's end fails must find nothing left to show.
    m_say = {};
    m_views.clear();
    m_completion.Close();
    ++m_signatureRequest;
    ++m_hoverRequest;
    ++m_outlineRequest;
    // The notifiers go before the server stops, so none is left watching a descriptor that
    // stopping closes.
    DropServerWatch();
    if (m_server)
        m_server->Stop();
}

// ---- Documents and views ------------------------------------------------------------------

void CCodeAssist::AttachView(CBriskView& view, CTextViewWidget& host)
{
    CBriskDoc& doc = *view.GetDocument();
    // The first view of a document creates its state; further windows on the same document share
    // it, and with it one set of marks and one pause timer.
    SDocState* state = StateOf(doc);
    if (!state) {
        auto made = std::make_unique<SDocState>();
        state = made.get();
        state->owner = this;
        state->doc = &doc;
        state->id = m_nextDocumentId++;
        state->pause.setSingleShot(true);
        state->pause.setInterval(m_options.pauseMs);
        // The reference to doc stays good because the timer lives in the state, and ForgetDocument
        // must remove that before the document is deleted.
        connect(&state->pause, &QTimer::timeout, this, [this, &doc] { OnPause(doc); });
        // From here on edits call OnBufferChange, which uses owner and doc, so both are set before
        // this.
        doc.m_textBuffer.AttachView(state);
        state->assist.OnTextSize(size_t(doc.m_textBuffer.TextBytes()));
        m_documents.emplace(&doc, std::move(made));
        // A file opened with errors shows them without a key pressed.
        if (doc.m_textBuffer.TextBytes() > 0)
            state->pause.start();
    }
    // The view keeps a pointer into the state. That is why ForgetDocument detaches the views
    // before it erases the state.
    view.SetAssistMarks(&state->assist.Marks());
    view.onAfterInput = [this, &view](std::string_view typed) { AfterInput(view, typed); };
    view.SetAssistCommands([this, &view](UINT id) {
        if (id == ID_FORMAT_CODE)
            FormatCode(view);
        else if (id == ID_GO_TO_DEFINITION)
            GoToDefinition(view);
    });
    m_views.push_back({&view, &host});
    // Both widgets are watched: keys are taken from the host itself, and tooltips from its
    // viewport.
    host.installEventFilter(this);
    host.viewport()->installEventFilter(this);
    m_activeDoc = &doc;
    ShowSummaryOf(&doc);
}

void CCodeAssist::DetachView(CBriskView& view)
{
    // The completion session is shared by all views, so it is closed only if it belongs to this
    // one.
    if (m_listView == &view) {
        m_completion.Close();
        m_popup->hide();
        m_listView = nullptr;
    }
    HideTips();
    view.SetAssistMarks(nullptr);
    view.onAfterInput = {};
    view.SetAssistCommands({});
    // Leaving m_views is what marks a view as gone: server answers look for it here before they
    // touch it, and LinkOf no longer matches events of its host.
    std::erase_if(m_views, [&](const SViewLink& link) { return link.view == &view; });
}

// Must be called before the document is deleted. The order matters: the views let go of the marks,
// the buffer lets go of the state, and only then is the state erased.
void CCodeAssist::ForgetDocument(CBriskDoc& doc)
{
    // The loop runs over a copy because DetachView erases from m_views.
    for (const SViewLink& link : std::vector<SViewLink>(m_views))
        if (link.view->GetDocument() == &doc)
            DetachView(*link.view);
    auto found = m_documents.find(&doc);
    if (found == m_documents.end())
        return;
    doc.m_textBuffer.DetachView(found->second.get());
    if (m_server && !doc.GetPathName().empty())
        m_server->CloseDocument(FileUri(doc.GetPathName()));
    m_documents.erase(found);
    // Clearing the active document also makes a pending outline answer for it stale.
    if (m_activeDoc == &doc) {
        m_activeDoc = nullptr;
        ShowSummaryOf(nullptr);
        if (m_outline)
            m_outline->SetItems({});
    }
}

CCodeAssist::SDocState* CCodeAssist::StateOf(const CBriskDoc& doc) const
{
    const auto found = m_documents.find(&doc);
    return found == m_documents.end() ? nullptr : found->second.get();
}

CCodeAssist::SDocState* CCodeAssist::StateOf(const CBriskView& view) const { return StateOf(*view.GetDocument()); }

// The pointer leads into m_views and is good only until a view is attached or detached.
CCodeAssist::SViewLink* CCodeAssist::LinkOf(QObject* watched)
{
    for (SViewLink& link : m_views)
        if (link.host && (watched == link.host || watched == link.host->viewport()))
            return &link;
    return nullptr;
}

const CDocumentAssist* CCodeAssist::AssistOf(const CBriskDoc& doc) const
{
    const SDocState* state = StateOf(doc);
    return state ? &state->assist : nullptr;
}

bool CCodeAssist::PausePending(const CBriskDoc& doc) const
{
    const SDocState* state = StateOf(doc);
    return state && state->pause.isActive();
}

void CCodeAssist::Say(const std::string& message)
{
    // Callers pass on whatever note they get, and an empty one means there is nothing to tell. The
    // destructor clears m_say, so late failures stay silent.
    if (!message.empty() && m_say)
        m_say(QString::fromStdString(message));
}

// ---- Live marks -------------------------------------------------------------------------------

void CCodeAssist::OnDocumentEdited(SDocState& state)
{
    // Liveness depends on the text's size, so it is read before the new size is set. An edit that
    // crosses the limit repaints the views once, to take the waves away.
    const bool wasLive = state.assist.IsLive();
    state.assist.OnTextSize(size_t(state.doc->m_textBuffer.TextBytes()));
    Say(state.assist.TakeNote());
    if (wasLive && !state.assist.IsLive())
        RepaintViews(*state.doc);
    if (state.assist.IsLive())
        state.pause.start(); // (re)starts: the check waits for a pause in typing
}

void CCodeAssist::OnPause(CBriskDoc& doc)
{
    SDocState* state = StateOf(doc);
    // Liveness is tested again here: a later edit can push the text over the limit while the timer
    // is already running, and OnDocumentEdited does not stop it.
    if (!state || !state->assist.IsLive())
        return;
    // Without a compiler there is nothing to check, but the outline is still brought up to date.
    if (!m_checker) {
        if (&doc == m_activeDoc)
            RefreshOutline();
        Say(m_status.OnHelperFailed(CAssistStatus::EHelper::Compiler));
        return;
    }
    CBackgroundChecker::SJob job;
    job.document = state->id;
    job.ticket = state->assist.BeginCheck();
    // The job gets its own copy of the text. The views from LinesOf end with the next edit, while
    // the check runs in the background.
    job.text = Joined(LinesOf(doc));
    job.includeDir = FolderOf(doc.GetPathName());
    m_checker->Submit(std::move(job));
    if (&doc == m_activeDoc)
        RefreshOutline();
}

void CCodeAssist::TakeCheckResults()
{
    if (!m_checker)
        return;
    // One wake-up may bring several results, for different documents or for one document checked
    // twice.
    for (CBackgroundChecker::SResult& result : m_checker->TakeResults()) {
        auto found = std::find_if(m_documents.begin(), m_documents.end(),
                                  [&](const auto& entry) { return entry.second->id == result.document; });
        if (found == m_documents.end())
            continue;
        SDocState& state = *found->second;
        // The failure is read before FinishCheck, which is handed the tcc result by move.
        if (!result.tcc.bRan && !result.tcc.failure.empty())
            Say(m_status.OnHelperFailed(CAssistStatus::EHelper::Compiler));
        // FinishCheck decides by the ticket whether the result still counts; when it does not, the
        // marks on screen and the summary are left alone.
        if (state.assist.FinishCheck(result.ticket, std::move(result.tcc), std::move(result.formatMarks))) {
            RepaintViews(*state.doc);
            if (state.doc == m_activeDoc)
                ShowSummaryOf(state.doc);
        }
    }
}

void CCodeAssist::RepaintViews(const CBriskDoc& doc)
{
    for (const SViewLink& link : m_views)
        if (link.view->GetDocument() == &doc && link.host)
            link.host->viewport()->update();
}

void CCodeAssist::ShowSummaryOf(const CBriskDoc* doc)
{
    if (!m_summary)
        return;
    // No document, or one without a state, shows an empty summary.
    const SDocState* state = doc ? StateOf(*doc) : nullptr;
    const std::string summary = state ? state->assist.Summary() : std::string();
    m_summary->setText(QString::fromStdString(summary));
    // One error among the marks is enough for red; with warnings alone the text is amber.
    const bool errors = state && std::any_of(state->assist.Marks().begin(), state->assist.Marks().end(),
                                             [](const SAssistMark& m) { return m.severity == EMarkSeverity::Error; });
    // A palette, not a style sheet: the status bar's height must not change with the text.
    QPalette palette = m_summary->palette();
    palette.setColor(QPalette::WindowText, errors ? QColor(0xC0, 0, 0) : QColor(0xA0, 0x60, 0));
    m_summary->setPalette(palette);
}

QString CCodeAssist::MarkHoverText(const CBriskView& view, CPoint pos) const
{
    const SDocState* state = StateOf(view);
    if (!state)
        return {};
    // Line first, then column, the reverse of CPoint's x and y.
    const SAssistMark* mark = state->assist.MarkAt(pos.y, pos.x);
    if (!mark)
        return {};
    QString text = QStringLiteral("<b>%1</b>").arg(mark->severity == EMarkSeverity::Error ? QStringLiteral("错误")
                                                                                          : QStringLiteral("警告"));
    text += QStringLiteral("：") + Escaped(mark->message);
    if (!mark->explanation.empty())
        text += QStringLiteral("<br>") + Escaped(mark->explanation);
    return text;
}

// ---- Events from the views --------------------------------------------------------------

bool CCodeAssist::eventFilter(QObject* watched, QEvent* event)
{
    SViewLink* link = nullptr;
    switch (event->type()) {
    case QEvent::KeyPress: {
        if (!(link = LinkOf(watched)) || watched != link->host)
            break;
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true ends the key here, so the editor does not also move the caret or insert a
        // line break for it.
        if (OnListKey(*link->view, key->key(), key->modifiers())) {
            key->accept();
            return true;
        }
        break;
    }
    case QEvent::FocusIn:
        // Moving between two windows of one document changes nothing; only a different document
        // brings a new summary and outline.
        if ((link = LinkOf(watched)) && m_activeDoc != link->view->GetDocument()) {
            m_activeDoc = link->view->GetDocument();
            ShowSummaryOf(m_activeDoc);
            RefreshOutline();
        }
        break;
    case QEvent::FocusOut:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        // Leaving, clicking or scrolling moves the text from under the list and the tip, so both
        // go. The event itself still reaches the editor.
        if (LinkOf(watched)) {
            if (m_completion.IsOpen())
                m_completion.Close();
            m_popup->hide();
            HideTips();
        }
        break;
    case QEvent::ToolTip: {
        // The help position is relative to the widget that got the event, so only the viewport's
        // matches the view's coordinates.
        if (!(link = LinkOf(watched)) || !link->host || watched != link->host->viewport())
            break;
        auto* help = static_cast<QHelpEvent*>(event);
        const CPoint client(help->pos().x(), help->pos().y());
        if (client.x < link->view->MarginWidth())
            break;
        const CPoint pos = link->view->CharAtClientPoint(client);
        const QString marks = MarkHoverText(*link->view, pos);
        // A mark under the pointer comes first; the server is asked only where there is none.
        if (!marks.isEmpty()) {
            QToolTip::showText(help->globalPos(), marks, link->host->viewport());
            return true;
        }
        ShowHover(*link->view, pos, help->globalPos());
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool CCodeAssist::OnListKey(CBriskView& view, int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Keys of the numeric pad carry an extra modifier; without this its Enter would not count as a
    // plain key.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if (qtKey == Qt::Key_Slash && mods == Qt::AltModifier) {
        OpenCompletion(view);
        return true;
    }
    // With both showing, the first Escape closes the list and the next one the tip.
    if (qtKey == Qt::Key_Escape && mods == Qt::NoModifier && m_signatureTip->isVisible() && !m_completion.IsOpen()) {
        HideTips();
        return true;
    }
    // Keys with a modifier, such as Shift+Down, stay with the editor even while the list is open.
    if (!m_completion.IsOpen() || m_listView != &view || mods != Qt::NoModifier)
        return false;
    using EKey = CCompletionSession::EKey;
    EKey key = EKey::Other;
    switch (qtKey) {
    case Qt::Key_Up: key = EKey::Up; break;
    case Qt::Key_Down: key = EKey::Down; break;
    case Qt::Key_PageUp: key = EKey::PageUp; break;
    case Qt::Key_PageDown: key = EKey::PageDown; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = EKey::Enter; break;
    case Qt::Key_Tab: key = EKey::Tab; break;
    case Qt::Key_Escape: key = EKey::Escape; break;
    default: return false;
    }
    switch (m_completion.OnKey(key)) {
    // The editor handles the key as usual, and AfterInput then brings the list in line with the
    // new text or caret.
    case CCompletionSession::EKeyResult::PassToText:
        return false;
    case CCompletionSession::EKeyResult::Taken:
        if (m_completion.IsOpen())
            ShowList(view);
        else
            m_popup->hide();
        return true;
    case CCompletionSession::EKeyResult::Insert:
        InsertChosen(view);
        return true;
    }
    return false;
}

// ---- Completion -------------------------------------------------------------------------------

void CCodeAssist::AfterInput(CBriskView& view, std::string_view typed)
{
    SDocState* state = StateOf(view);
    if (!state)
        return;
    // Tells an edit from a mere caret move, since a key such as Backspace also arrives with empty
    // typed text. It is cleared here so that the next arrow key does not count as an edit.
    const bool edited = state->edited;
    state->edited = false;
    const CPoint caret = view.Caret();
    const std::string_view line = view.LineView(caret.y);
    // The session held another window's word, which has no meaning at this caret.
    if (m_listView && m_listView != &view)
        m_completion.Close();
    // The number changes when the session starts a new list. Comparing it below tells fetching new
    // candidates from just showing the same ones filtered further.
    const int generation = m_completion.ListGeneration();
    if (!edited) {
        m_completion.OnCaretMoved(line, caret.x);
    } else if (m_completion.IsOpen() || (!typed.empty() && state->assist.IsLive())) { // an undo opens nothing
        // The colour state at the line's start (is it inside a comment?) may take a walk
        // over many lines: asked only when the line's own text would open or filter a list.
        if (m_completion.IsOpen() || ShouldOpenAutomatically(FindCompletionContext(line, caret.x))) {
            const bool inComment = (view.LineStartState(caret.y) & LS_BLOCK_COMMENT) != 0;
            m_completion.OnTextChanged(line, caret.x, inComment);
        }
    }
    if (m_completion.IsOpen()) {
        m_listView = &view;
        OnListChanged(view, generation != m_completion.ListGeneration());
    } else {
        m_popup->hide();
    }
    // An edit may open a tip if the typed text has a '('; a caret move passes nothing and can only
    // update or hide a tip that already shows.
    if (edited)
        UpdateSignature(view, typed);
    else if (m_signatureTip->isVisible())
        UpdateSignature(view, {});
}

// The list asked for by key. Unlike typing, it does not need the document to be live, and it
// always asks OnListChanged for fresh candidates.
void CCodeAssist::OpenCompletion(CBriskView& view)
{
    const CPoint caret = view.Caret();
    const bool inComment = (view.LineStartState(caret.y) & LS_BLOCK_COMMENT) != 0;
    if (!m_completion.OpenOnRequest(view.LineView(caret.y), caret.x, inComment))
        return;
    m_listView = &view;
    OnListChanged(view, true);
}

// Fills a new list in two steps: names known here are shown at once, and the server's answer
// replaces them if the list is still the same one. With bNewList false the existing candidates are
// only shown again.
void CCodeAssist::OnListChanged(CBriskView& view, bool bNewList)
{
    if (bNewList) {
        CBriskDoc& doc = *view.GetDocument();
        // Past the size limit (Alt+/ still opens the list) the text's names are not read.
        if (StateOf(doc)->assist.IsLive())
            m_completion.SetCandidates(FallbackCompletions(LinesOf(doc), m_completion.Context().prefix));
        else
            m_completion.SetCandidates(BuiltinCompletions());
        // Setting candidates can close the session, which leaves nothing to show or to ask the
        // server about.
        if (!m_completion.IsOpen()) {
            m_popup->hide();
            return;
        }
        // The server's list replaces ours when it answers for the same word.
        if (CLanguageServer* server = Server(); server && StateOf(doc)->assist.IsLive()) {
            const std::string uri = SyncWithServer(doc);
            const CPoint caret = view.Caret();
            // The buffer counts bytes and the server UTF-16 units: after two Chinese characters,
            // three bytes each in UTF-8, the caret is at byte 6 but at column 2 for the server.
            const SLspPosition at{caret.y, ByteToLspColumn(view.LineView(caret.y), caret.x, ELspOffsets::Utf16)};
            const int generation = m_completion.ListGeneration();
            const bool member = m_completion.Context().trigger == ECompletionTrigger::Member;
            server->RequestCompletion(uri, at, [this, generation, member](bool ok, std::vector<SCompletionItem> items) {
                // A failed or empty answer keeps the list already shown. A changed generation
                // means the user has gone on to another word meanwhile.
                if (!ok || items.empty() || !m_completion.IsOpen() || m_completion.ListGeneration() != generation ||
                    !m_listView)
                    return;
                // Our snippets are what the server does not offer; never after '.' or "->".
                for (SCompletionItem& builtin : BuiltinCompletions())
                    if (builtin.bSnippet && !member)
                        items.push_back(std::move(builtin));
                m_completion.SetCandidates(std::move(items));
                if (m_completion.IsOpen())
                    ShowList(*m_listView);
                else
                    m_popup->hide();
            });
            // A request may leave output waiting; this switches the write notifier on so that it
            // gets sent.
            WatchServer();
        }
    }
    if (m_completion.IsOpen() && !m_completion.Visible().empty())
        ShowList(view);
    else
        m_popup->hide();
}

QPoint CCodeAssist::BelowCaret(CBriskView& view, int column) const
{
    const CPoint caret = view.Caret();
    // The column may differ from the caret's but is on the caret's line. The list uses the start
    // of the word, so it stays in place while the word grows.
    const CPoint client = view.ClientPointOfChar(CPoint(column, caret.y));
    for (const SViewLink& link : m_views)
        if (link.view == &view && link.host)
            return link.host->viewport()->mapToGlobal(QPoint(client.x, client.y + view.LineHeight()));
    return {};
}

void CCodeAssist::ShowList(CBriskView& view)
{
    if (m_completion.Visible().empty()) {
        m_popup->hide();
        return;
    }
    m_popup->ShowEntries(m_completion.Visible(), m_completion.Selected(), BelowCaret(view, m_completion.WordStart()));
}

void CCodeAssist::InsertChosen(CBriskView& view)
{
    const CPoint caret = view.Caret();
    const std::string_view line = view.LineView(caret.y);
    // The blanks that begin the line are handed on with the choice, so that the further lines of a
    // snippet can be indented alike.
    size_t blanks = 0;
    while (blanks < line.size() && (line[blanks] == ' ' || line[blanks] == '\t'))
        ++blanks;
    // The choice is read while the session is still open; it is closed right after.
    const std::optional<CCompletionSession::SInsertion> insertion =
        m_completion.ChosenInsertion(std::string(line.substr(0, blanks)));
    m_completion.Close();
    m_popup->hide();
    if (!insertion)
        return;
    const auto [lines, column] = PositionOfOffset(insertion->text, insertion->caretOffset);
    // On the first inserted line the column counts from the word's start: a word at 4 and a caret
    // offset of 7 for "printf(" give column 11. On a later line the column already counts from
    // that line's beginning.
    const CPoint after(lines == 0 ? insertion->wordStart + column : column, caret.y + lines);
    view.ReplaceAsOneStep(CPoint(insertion->wordStart, caret.y), CPoint(insertion->caret, caret.y), insertion->text,
                          after);
    // The replacement has just set this flag through OnBufferChange. Left set, it would make the
    // next arrow key look like typing.
    if (SDocState* state = StateOf(view))
        state->edited = false;
    // A function inserted with its '(' gets its tip as if the bracket had been typed.
    if (!insertion->text.empty() && insertion->text.back() == '(')
        UpdateSignature(view, "(");
}

// ---- Signature help ---------------------------------------------------------------------------

QString CCodeAssist::SignatureTip() const
{
    return m_signatureTip->isVisible() ? m_signatureTip->text() : QString();
}

void CCodeAssist::HideTips()
{
    m_signatureTip->hide();
    // Makes answers still on their way stale; a late one would otherwise bring the hidden tip
    // back.
    ++m_signatureRequest;
}

void CCodeAssist::UpdateSignature(CBriskView& view, std::string_view typed)
{
    // A tip opens with '(' and follows ',' and the caret while it shows.
    const bool opens = typed.find('(') != std::string_view::npos;
    if (!opens && !m_signatureTip->isVisible())
        return;
    const CPoint caret = view.Caret();
    std::string before;
    for (int n = std::max(0, caret.y - 5); n < caret.y; ++n) {
        before += view.LineView(n);
        before += '\n';
    }
    before += view.LineView(caret.y).substr(0, size_t(std::max(0, caret.x)));
    const SCallContext call = FindCallContext(before);
    if (!call.bFound) {
        HideTips();
        return;
    }
    // Builds the label piece by piece with the active parameter in bold. For "f(int a, int b)"
    // with ranges 2 to 7 and 9 to 14 and the second one active, the pieces are "f(", "int a", ",
    // ", bold "int b" and ")".
    const auto show = [this, &view](const SSignature& signature) {
        QString html;
        size_t at = 0;
        for (size_t n = 0; n < signature.parameters.size(); ++n) {
            const auto [begin, end] = signature.parameters[n];
            // A range that overlaps the one before or runs past the label is left out as a
            // parameter; its text still appears with the plain text that follows.
            if (begin < at || end > signature.label.size())
                continue;
            html += Escaped(std::string_view(signature.label).substr(at, begin - at));
            const QString parameter = Escaped(std::string_view(signature.label).substr(begin, end - begin));
            html += int(n) == signature.activeParameter ? QStringLiteral("<b>%1</b>").arg(parameter) : parameter;
            at = end;
        }
        html += Escaped(std::string_view(signature.label).substr(std::min(at, signature.label.size())));
        if (!signature.doc.empty())
            html += QStringLiteral("<br>") + Escaped(signature.doc).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        m_signatureTip->setText(html);
        // The size is settled first, since the tip's height decides where it goes.
        m_signatureTip->adjustSize();
        // Above the caret's line: the completion list opens below it.
        const QPoint below = BelowCaret(view, view.Caret().x);
        // With the point below the line at y 220, a line of 20 and a tip of 30 pixels, the tip's
        // top is at 168, which leaves 2 pixels above the line.
        m_signatureTip->move(below.x(), below.y() - view.LineHeight() - m_signatureTip->height() - 2);
        m_signatureTip->show();
    };
    const std::optional<SSignature> library = LibrarySignature(call.function, call.activeParameter);
    if (library)
        show(*library);
    const int request = ++m_signatureRequest;
    // A server that is ready is asked in any case. One that is not is started only for a function
    // the built-in list does not know, since a library function already has its tip.
    CLanguageServer* server = m_server && m_server->IsReady() ? m_server.get() : (library ? nullptr : Server());
    if (!server) {
        if (!library)
            HideTips();
        return;
    }
    CBriskDoc& doc = *view.GetDocument();
    const std::string uri = SyncWithServer(doc);
    const SLspPosition at{caret.y, ByteToLspColumn(view.LineView(caret.y), caret.x, ELspOffsets::Utf16)};
    const std::string function = call.function;
    CBriskView* pView = &view;
    server->RequestSignatureHelp(uri, at, [this, request, function, pView, show](bool ok, std::optional<SSignature> sig) {
        // The view's presence in m_views is tested before show runs, because show holds a
        // reference to the view.
        if (request != m_signatureRequest || !ok || !sig || !std::any_of(m_views.begin(), m_views.end(), [&](const SViewLink& l) { return l.view == pView; }))
            return;
        // For a library function our Chinese notes say more to a student than the C
        // library's own comments.
        if (FindLibraryFunction(function))
            sig->doc.clear();
        AddLibraryNotes(*sig, function);
        show(*sig);
    });
    WatchServer();
}

// ---- The language server ----------------------------------------------------------------

CLanguageServer* CCodeAssist::Server()
{
    // Gives the server, creating it on first use, or null when it cannot run; callers then make do
    // with what is known here. It is built once, and later calls only make sure that it is
    // started.
    if (!m_server) {
        if (m_serverTried)
            return nullptr;
        m_serverTried = true;
        CLanguageServer::SOptions options;
        options.program = m_options.languageServer;
        if (!m_options.compiler.empty()) {
            // The compiler's own include folders become the server's fallback flags, so that both
            // look for headers in the same places. The caller waits for this, up to 3 seconds;
            // without an answer the flags keep their default.
            QProcess tcc;
            tcc.start(QString::fromStdString(m_options.compiler), {QStringLiteral("-print-search-dirs")});
            if (tcc.waitForFinished(3000))
                options.fallbackFlags = FallbackFlagsFor(TccIncludeDirs(tcc.readAllStandardOutput().toStdString()));
        }
        m_server = std::make_unique<CLanguageServer>(std::move(options));
        m_server->onServerLost = [this] { DropServerWatch(); };
    }
    if (m_server->HasGivenUp() || !m_server->EnsureStarted()) {
        Say(m_status.OnHelperFailed(CAssistStatus::EHelper::LanguageServer));
        return nullptr;
    }
    WatchServer();
    return m_server.get();
}

void CCodeAssist::WatchServer()
{
    if (!m_server || m_server->ReadFd() < 0)
        return;
    // A restarted server has new descriptors, so a notifier on another number is replaced along
    // with its partner.
    if (!m_serverRead || m_serverRead->socket() != m_server->ReadFd()) {
        DropServerWatch();
        m_serverRead = std::make_unique<QSocketNotifier>(m_server->ReadFd(), QSocketNotifier::Read);
        connect(m_serverRead.get(), &QSocketNotifier::activated, this, [this] {
            m_server->OnReadable();
            // Reading can end the server or give it something to send, so the watch is set up anew
            // after each signal.
            WatchServer();
        });
        m_serverWrite = std::make_unique<QSocketNotifier>(m_server->WriteFd(), QSocketNotifier::Write);
        connect(m_serverWrite.get(), &QSocketNotifier::activated, this, [this] {
            m_server->OnWritable();
            WatchServer();
        });
    }
    // Enabled only while output waits: a pipe with room counts as writable all the time, and the
    // notifier would fire without end.
    if (m_serverWrite)
        m_serverWrite->setEnabled(m_server->WantsWrite());
}

void CCodeAssist::DropServerWatch()
{
    // Called from inside a notifier's signal when the server is lost: the notifiers must
    // stop watching the closed descriptors now, and go once the signal has returned.
    for (std::unique_ptr<QSocketNotifier>* notifier : {&m_serverRead, &m_serverWrite}) {
        if (!*notifier)
            continue;
        (*notifier)->setEnabled(false);
        (*notifier)->disconnect(this);
        // release leaves the member null, which is how WatchServer knows that it must build new
        // notifiers.
        notifier->release()->deleteLater();
    }
}

// Gives the server the document's present text and returns the name it goes by there. Call it
// before each request, so that positions refer to the same text on both sides. m_server must
// exist.
std::string CCodeAssist::SyncWithServer(CBriskDoc& doc)
{
    std::string path = doc.GetPathName();
    if (path.empty()) // an untitled text still needs a place; the server reads no file there
        path = QDir::tempPath().toStdString() + "/tarnc-" + std::to_string(getpid()) + "-" + doc.GetTitle() + ".c";
    const std::string uri = FileUri(path);
    const std::vector<std::string_view> lines = LinesOf(doc);
    m_server->SyncDocument(uri, lines);
    return uri;
}

void CCodeAssist::ShowHover(CBriskView& view, CPoint pos, QPoint globalPos)
{
    const auto [word, start] = WordAt(view.LineView(pos.y), pos.x);
    // Keywords, numbers and blanks have nothing to explain, so a tooltip left from another word is
    // hidden.
    if (word.empty() || IsCKeyword(word) || std::isdigit(static_cast<unsigned char>(word[0]))) {
        QToolTip::hideText();
        return;
    }
    const QString library = QString::fromStdString(LibraryHoverText(word)).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    CLanguageServer* server = m_server && m_server->IsReady() ? m_server.get() : nullptr;
    if (!server) {
        // The first hover starts the server; the next one has its answer.
        if (!library.isEmpty())
            QToolTip::showText(globalPos, library);
        Server();
        return;
    }
    const std::string uri = SyncWithServer(*view.GetDocument());
    const SLspPosition at{pos.y, ByteToLspColumn(view.LineView(pos.y), pos.x, ELspOffsets::Utf16)};
    const int request = ++m_hoverRequest;
    server->RequestHover(uri, at, [this, request, globalPos, library](bool ok, std::string text) {
        // Only the latest hover may show its answer; the pointer has moved on from the earlier
        // ones.
        if (request != m_hoverRequest)
            return;
        // The server's text comes first and the library notes below a rule; either one alone is
        // shown by itself, and with neither no tooltip appears.
        QString shown = ok ? QString::fromStdString(text).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) : QString();
        if (!library.isEmpty())
            shown = shown.isEmpty() ? library : shown + QStringLiteral("<hr>") + library;
        if (!shown.isEmpty())
            QToolTip::showText(globalPos, shown);
    });
    WatchServer();
}

// ---- Commands -----------------------------------------------------------------------------

void CCodeAssist::FormatCode(CBriskView& view)
{
    CBriskDoc& doc = *view.GetDocument();
    const std::vector<std::string_view> lines = LinesOf(doc);
    const std::string text = Joined(lines);
    const CPoint caret = view.Caret();
    std::optional<std::pair<int, int>> selected;
    if (view.SelFrom() != view.SelTo()) {
        CPoint first = view.SelFrom(), last = view.SelTo();
        // A selection made backwards has its ends swapped, so that first is the earlier one.
        if (last.y < first.y || (last.y == first.y && last.x < first.x))
            std::swap(first, last);
        // A selection that ends at a line's start does not take that line.
        const int lastLine = last.x == 0 && last.y > first.y ? last.y - 1 : last.y;
        selected = std::make_pair(first.y + 1, lastLine + 1);
    }
    // The caret travels along as an offset, so the formatter can say where the same place lies in
    // its result.
    const SFormatResult result =
        RunFormatter(m_options.formatter, text, OffsetOfPosition(text, caret.y, caret.x), selected);
    if (!result.ok) {
        const std::string said = m_status.OnHelperFailed(CAssistStatus::EHelper::Formatter);
        Say(said.empty() ? "格式化代码失败：" + result.failure : said);
        return;
    }
    // Text that is already formatted is left alone, so no empty undo step arises.
    if (result.text == text)
        return;
    // Only the lines that changed are replaced, so bookmarks on the others stay.
    const std::vector<std::string_view>& before = lines;
    std::vector<std::string_view> after;
    for (size_t start = 0;;) {
        const size_t end = result.text.find('\n', start);
        after.emplace_back(std::string_view(result.text).substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // Counts the equal lines at both ends. From A, B, C, D to A, X, Y, D one line stays at the top
    // and one at the bottom, so B and C give way to X and Y.
    size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    size_t tail = 0;
    // The limits leave out the lines counted in head, so that repeated equal lines are not counted
    // from both ends.
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    const size_t oldFrom = OffsetOfPosition(text, int(head), 0);
    // The block ends where the first kept line starts, so it includes the line break before it.
    // With no equal lines at the bottom it runs to the end of the text.
    const size_t oldTo = tail ? OffsetOfPosition(text, int(before.size() - tail), 0) : text.size();
    const size_t newFrom = OffsetOfPosition(result.text, int(head), 0);
    const size_t newTo = tail ? OffsetOfPosition(result.text, int(after.size() - tail), 0) : result.text.size();
    const auto [fromLine, fromColumn] = PositionOfOffset(text, oldFrom);
    const auto [toLine, toColumn] = PositionOfOffset(text, oldTo);
    const auto [caretLine, caretColumn] = PositionOfOffset(result.text, result.cursor);
    // Noted before the edit, so that the window can go back to the same first line and the text
    // does not jump.
    const int firstLine = view.FirstLine();
    view.ReplaceAsOneStep(CPoint(fromColumn, fromLine), CPoint(toColumn, toLine),
                          std::string_view(result.text).substr(newFrom, newTo - newFrom), CPoint(caretColumn, caretLine));
    // The result may have fewer lines than before, hence the limit. The caret is then scrolled
    // into view in case it lies outside this part.
    view.ScrollToFirstLine(std::min(firstLine, std::max(0, view.LineTotal() - 1)), true);
    view.ScrollIntoView(view.Caret());
}

void CCodeAssist::GoToDefinition(CBriskView& view)
{
    CBriskDoc& doc = *view.GetDocument();
    const CPoint caret = view.Caret();
    // The word serves to skip blanks and to word the messages; the server itself gets the
    // position.
    const auto [word, start] = WordAt(view.LineView(caret.y), caret.x);
    if (word.empty())
        return;
    CLanguageServer* server = Server();
    if (!server)
        return;
    const std::string uri = SyncWithServer(doc);
    const SLspPosition at{caret.y, ByteToLspColumn(view.LineView(caret.y), caret.x, ELspOffsets::Utf16)};
    CBriskView* pView = &view;
    server->RequestDefinition(uri, at, [this, pView, uri, word](bool ok, std::optional<SLspLocation> location) {
        // The window may have been closed while the server worked, so the pointer is looked up
        // before it is used.
        const bool alive = std::any_of(m_views.begin(), m_views.end(), [&](const SViewLink& l) { return l.view == pView; });
        if (!alive)
            return;
        if (!ok || !location) {
            Say("找不到“" + word + "”的定义。");
            return;
        }
        // A definition in another file, such as a header, is only told in a message. The server
        // counts lines from 0 and the user from 1, hence the + 1.
        if (location->uri != uri) {
            Say("“" + word + "”定义在 " + PathFromUri(location->uri) + " 第 " +
                std::to_string(location->position.line + 1) + " 行。");
            return;
        }
        // The text may have become shorter since the question, so the line is kept within it.
        const int line = std::clamp(location->position.line, 0, std::max(0, pView->LineTotal() - 1));
        const int column = LspColumnToByte(pView->LineView(line), location->position.character, ELspOffsets::Utf16);
        pView->GoTo(CPoint(column, line));
    });
    WatchServer();
}

// ---- Outline -----------------------------------------------------------------------------

void CCodeAssist::SetOutlinePane(COutlinePane* pane)
{
    m_outline = pane;
    if (!pane)
        return;
    // RefreshOutline does nothing while the pane is hidden, so the pane has to catch up when it
    // appears.
    connect(pane, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (visible)
            RefreshOutline();
    });
    pane->onChosen = [this](const SOutlineItem& item) {
        // With several windows on the active document, the first one attached gets the caret and
        // the focus.
        for (const SViewLink& link : m_views) {
            if (link.view->GetDocument() != m_activeDoc || !link.host)
                continue;
            const int line = std::clamp(item.position.line, 0, std::max(0, link.view->LineTotal() - 1));
            link.view->GoTo(CPoint(LspColumnToByte(link.view->LineView(line), item.position.character, ELspOffsets::Utf16), line));
            link.host->setFocus();
            return;
        }
    };
}

void CCodeAssist::RefreshOutline()
{
    // A hidden pane costs nothing: the server is neither started nor asked for it.
    if (!m_outline || !m_outline->isVisible() || !m_activeDoc)
        return;
    CBriskDoc& doc = *const_cast<CBriskDoc*>(m_activeDoc);
    const SDocState* state = StateOf(doc);
    if (!state)
        return;
    if (!state->assist.IsLive()) {
        m_outline->SetNote(QStringLiteral("文件太大，程序结构已关闭。"));
        return;
    }
    const std::vector<std::string_view> lines = LinesOf(doc);
    // The macros are read from the text itself, so they can be shown without a server or when its
    // request fails.
    std::vector<SOutlineItem> macros = FindMacroDefinitions(lines);
    CLanguageServer* server = Server();
    if (!server) {
        // Without the server only what the text itself tells: its macros.
        m_outline->SetItems(std::move(macros));
        return;
    }
    const std::string uri = SyncWithServer(doc);
    const int request = ++m_outlineRequest;
    const CBriskDoc* asked = &doc;
    server->RequestOutline(uri, [this, request, asked, macros](bool ok, std::vector<SOutlineItem> items) mutable {
        // An answer overtaken by a newer request, or meant for a document that is no longer
        // active, is dropped. asked is only compared and not followed, so it may outlive its
        // document.
        if (request != m_outlineRequest || asked != m_activeDoc || !m_outline)
            return;
        if (ok)
            MergeOutline(items, std::move(macros));
        else
            items = std::move(macros);
        m_outline->SetItems(std::move(items));
    });
    WatchServer();
}
