/*
 * Keeps unsaved work on disk and brings it back at the next start. A document's pending records
 * start a one-second timer, whose timeout writes the journals of all open documents. At start-up
 * the journals left by earlier runs are claimed, the user chooses their fate, and each chosen one
 * becomes a modified document that goes on writing to the same journal. SetUpJournals must run
 * first, since it connects the timer and the callbacks. The check for files changed on disk lives
 * here too and runs when the program becomes active.
 */
#include "app/CBriskApp.h"

#include "app/CJournalRestoreDialog.h"
#include "document/CBriskDoc.h"
#include "editor/CCrystalTextView.h"
#include "frame/CChildFrame.h"
#include "frame/CMainFrame.h"
#include "journal/JournalRestore.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstring>
#include <ctime>

void CBriskApp::SetUpJournals()
{
    // With m_deferred as the context object, both connections made here end when the application
    // object goes, so neither lambda can run on a dead this.
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, &m_deferred, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            CheckDiskChanges();
    });
    m_journalTimer.setSingleShot(true);
    // Within about a second of a change, and at most one sync a second.
    m_journalTimer.setInterval(1000);
    QObject::connect(&m_journalTimer, &QTimer::timeout, &m_deferred, [this] { FlushJournals(); });
    // The timer is started only when idle. Restarting it at each change would let steady typing
    // push the write back for as long as the typing lasts.
    m_journals.onPending = [this] {
        if (!m_journalTimer.isActive())
            m_journalTimer.start();
    };
    // One message for each run of failures: the flag stays set until FlushJournals has written
    // everything, so a full disk does not repeat the text every second.
    m_journals.onWriteFailed = [this](int err) {
        if (m_bJournalWarned || !m_pMainWnd)
            return;
        m_bJournalWarned = true;
        m_pMainWnd->SetMessageText(QStringLiteral("无法保存未保存工作的日志（%1）。编辑可以继续，请尽快保存文档。")
                                       .arg(QString::fromLocal8Bit(std::strerror(err))));
    };
}

void CBriskApp::FlushJournals()
{
    const std::int64_t now = std::int64_t(std::time(nullptr));
    bool bAllWritten = true;
    // Flush stands on the left of && so that it runs for every journal. The other way round, one
    // failed journal would keep the later ones from being written.
    for (CBriskDoc* doc : Documents())
        if (CDocumentJournal* journal = doc->Journal())
            bAllWritten = journal->Flush(now) && bAllWritten;
    if (bAllWritten)
        m_bJournalWarned = false;
    else if (!m_journalTimer.isActive())
        m_journalTimer.start(); // the disk may have room again by then
}

void CBriskApp::RestoreJournals()
{
    // Each claimed journal must reach Release in the loop below, whatever is decided about it.
    std::vector<SOrphanJournal> orphans = m_journals.ClaimOrphans();
    if (orphans.empty())
        return;
    SJournalChoice choice;
    if (m_journalChooser) {
        choice = m_journalChooser(orphans);
    } else {
        CJournalRestoreDialog dialog(orphans, m_pMainWnd.get());
        RunModalDialog(dialog);
        choice = dialog.Choice();
    }
    // Discarding needs a second answer. Anything but Yes falls back to Later, which keeps the
    // journals.
    if (choice.action == SJournalChoice::Discard &&
        GetPrompts().MessageBox("确定要丢弃这些文档中未保存的修改吗？丢弃后无法找回。", AppName(),
                                MB_YESNO | MB_ICONQUESTION) != IDYES)
        choice.action = SJournalChoice::Later;

    // The positions in choice.selected count along orphans, so the list must keep its order
    // between the question and this loop.
    for (std::size_t i = 0; i < orphans.size(); ++i) {
        const bool bChosen = choice.action == SJournalChoice::RestoreAll ||
                             (choice.action == SJournalChoice::RestoreSelected &&
                              std::find(choice.selected.begin(), choice.selected.end(), i) != choice.selected.end());
        if (choice.action == SJournalChoice::Discard)
            CJournalFolder::Discard(orphans[i]);
        else if (bChosen)
            RestoreJournal(orphans[i]);
        // What stays unchosen is offered again at the next start.
        CJournalFolder::Release(orphans[i]);
    }
}

// Rebuilds the text in a document that nobody else sees yet. It joins m_documents only once the
// journal has been read, so a failure just drops it and the caller still releases the orphan.
void CBriskApp::RestoreJournal(SOrphanJournal& orphan)
{
    auto doc = std::make_unique<CBriskDoc>();
    doc->SetSite(this);
    if (!doc->OnNewDocument())
        return;
    const SRestoreReport report = ::RestoreJournal(orphan.fd, doc->m_textBuffer);
    const std::string name = CJournalRestoreDialog::DocumentName(orphan).toStdString();
    if (report.result != ERestoreResult::Restored) {
        GetPrompts().MessageBox(
            report.result == ERestoreResult::BaseChanged
                ? "无法恢复“" + name + "”中未保存的修改：它依据的文件在此之后已被其他程序修改或删除。\n日志保留在“" + orphan.file + "”。"
                : "无法读取“" + name + "”的日志“" + orphan.file + "”。",
            AppName(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // One document per file: the file given again on the command line is open already,
    // unchanged, and the restored text takes its place.
    for (CBriskDoc* open : Documents())
        if (!report.path.empty() && open->GetPathName() == report.path && !open->IsModified())
            CloseDocument(*open);
    if (!report.path.empty()) {
        doc->SetPathName(report.path, false);
        doc->RememberDiskState();
    }
    else
        doc->SetTitle(m_template.NextUntitledTitle());
    // KeepJournal comes before Adopt because Journal() can be null for a document that keeps none,
    // and the next step dereferences it.
    doc->KeepJournal(m_journals);
    // The rebuilt text goes on in the same journal: nothing is written twice.
    doc->Journal()->Adopt(orphan, report.nGoodBytes);
    doc->m_textBuffer.LoseSavedState();
    CBriskDoc* pDoc = doc.get();
    // The document needs its owner before it gets a window; the plain pointer was taken first
    // because the move empties doc.
    m_documents.push_back(std::move(doc));
    CreateFrame(*pDoc);

    std::string notes;
    if (report.bDiskChanged)
        notes += "\n注意：磁盘上的文件在此之后已被修改或删除；保存会用恢复的文本替换它。";
    if (report.bDamagedTail)
        notes += "\n日志的最后一部分已损坏，恢复的是损坏之前的最后状态。";
    if (!notes.empty())
        GetPrompts().MessageBox("已恢复“" + name + "”中未保存的修改。" + notes, AppName(), MB_OK | MB_ICONINFORMATION);
}

void CBriskApp::CheckDiskChanges()
{
    // A question box takes the focus and gives it back: that must not ask again.
    if (m_bCheckingDisk)
        return;
    m_bCheckingDisk = true;
    for (CBriskDoc* doc : Documents()) {
        // The caret lines are noted before the question, because a reload replaces the text they
        // refer to.
        std::vector<std::pair<CCrystalTextView*, int>> carets;
        for (CChildFrame* frame : FramesOf(*doc))
            if (CCrystalTextView* view = frame->View())
                carets.emplace_back(view, view->Caret().y);
        if (!doc->AskAboutDiskChange())
            continue;
        // A reload keeps each window on the line it was on.
        for (auto [view, line] : carets) {
            const CPoint pt(0, std::clamp(line, 0, std::max(0, doc->m_textBuffer.LineCount() - 1)));
            view->SelectRange(pt, pt);
            view->PlaceCaret(pt);
            view->ScrollIntoView(pt);
        }
    }
    m_bCheckingDisk = false;
}
