/*
 * Runs a document's test cases against its compiled program and keeps one case sheet per open
 * document, shown in the tests pane. A run goes from OnRunTests, through a build when one is
 * needed, to StartJudge and ends in OnAllDone; m_runSheet is set for that whole time and marks the
 * run. Problems sent by the browser become a new source file with its cases, which is then opened.
 * Calls from the judge's and the listener's threads are queued to this object's thread, so sheets
 * and pane are touched there only.
 */
#include "app/CTestRunController.h"

#include "app/CBriskApp.h"
#include "compile/CBuildCommands.h"
#include "document/CBriskDoc.h"
#include "frame/CChildFrame.h"
#include "frame/CMainFrame.h"
#include "frame/CTestsPane.h"
#include "judge/CJudgeRunner.h"
#include "judge/CaseStore.h"
#include "judge/CompanionRequest.h"
#include "judge/JudgeCommand.h"

#include <QDir>
#include <QFileDialog>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

QString FromUtf8(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// No value when the time cannot be read, such as for a program not built yet; OnCompilingChanged
// relies on this to compare the times before and after a build.
std::optional<fs::file_time_type> WriteTime(const std::string& path)
{
    std::error_code ec;
    const auto time = fs::last_write_time(path, ec);
    return ec ? std::nullopt : std::optional(time);
}

// A name for the problem's source that no file has yet: NAME.c, NAME-2.c, ...
std::string FreeSourcePath(const std::string& folder, const std::string& stem)
{
    // The case folder must be free too, or the new problem would take over cases left by another
    // source. With sum.c present and only the case folder of sum-2.c left, the result is sum-3.c.
    std::error_code ec;
    for (int n = 1;; ++n) {
        const std::string name = n == 1 ? stem : stem + "-" + std::to_string(n);
        const fs::path source = fs::path(folder) / (name + ".c");
        if (!fs::exists(source, ec) && !fs::exists(casestore::FolderFor(source.string()), ec))
            return source.string();
    }
}

// One line of a comment: the name and address come from a web page.
std::string CommentLine(std::string text)
{
    // A line break would end the // comment and turn the rest of the text into code: "A\nB"
    // becomes "A B".
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return text;
}

} // namespace

CTestRunController::CTestRunController(CBriskApp& app, CMainFrame& frame, CBuildCommands& build)
    : m_app(app), m_frame(frame), m_pane(frame.TestsPane()), m_build(build), m_helper(JudgeHelperPath())
{
    // Each change in the pane restarts the timer, so a burst of edits is written once,
    // kSaveDelayMs after the last of them.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setInterval(kSaveDelayMs);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { SaveAll(); });
    m_pane.onChanged = [this] { m_saveTimer.start(); };
    m_pane.onRun = [this] { OnRunTests(); };
    m_pane.onStop = [this] { OnStopTests(); };
    m_pane.onCompanionToggled = [this](bool on) { SetCompanionEnabled(on); };
    m_pane.onImport = [this] { OnImport(); };
    m_pane.onExport = [this] { OnExport(); };
    // OnImport and OnExport ask for their folder through this; an empty answer means cancelled.
    chooseFolder = [this](const QString& caption) { return QFileDialog::getExistingDirectory(&m_frame, caption); };
    frame.onChildrenChanged = [this] { ShowActiveDocument(); };

    // The listener's calls come from its own thread.
    m_companion.onProblem = [this](const SCompanionProblem& problem) {
        // The problem is captured by value, since the queued call runs after the listener's own
        // call may have returned.
        QMetaObject::invokeMethod(this, [this, problem] { OnProblem(problem); }, Qt::QueuedConnection);
    };
    m_companion.onRejected = [this](const std::string& why) {
        const QString text = QStringLiteral("浏览器发来的题目没有收下：") + FromUtf8(why);
        QMetaObject::invokeMethod(this, [this, text] { SetStatus(text); }, Qt::QueuedConnection);
    };
    const std::string enabled =
        m_app.GetProfile().GetProfileString(CCompanionListener::kSettingsSection, CCompanionListener::kEnabledEntry, "");
    // Comes after the listener's callbacks are set, because a problem can arrive as soon as it
    // listens.
    if (enabled == "true" || enabled == "1")
        SetCompanionEnabled(true);
    ShowActiveDocument();
}

CTestRunController::~CTestRunController()
{
    // The threads are stopped before anything they use goes away. Calls they have already queued
    // are dropped by Qt when this object is destroyed, so OnAllDone will not end the run; that is
    // done here, before the last save.
    m_companion.Stop();
    if (m_runner) {
        m_runner->Stop();
        m_runner->Wait();
    }
    if (m_runSheet)
        m_runSheet->EndRun();
    SaveAll();
    // The pane and the frame are only referenced here, so they must not keep a pointer to a sheet
    // about to be destroyed or callbacks that capture this.
    m_pane.SetSheet(nullptr);
    m_frame.onChildrenChanged = {};
    m_pane.onChanged = {};
    m_pane.onRun = {};
    m_pane.onStop = {};
    m_pane.onCompanionToggled = {};
    m_pane.onImport = {};
    m_pane.onExport = {};
}

CCaseSheet& CTestRunController::SheetFor(const CDocument& doc)
{
    // The key is the document's address, and a sheet is read from disk only when it is first asked
    // for. Sheets are held by pointer, so m_shown and m_runSheet stay valid while the map grows.
    auto& sheet = m_sheets[&doc];
    if (!sheet) {
        sheet = std::make_unique<CCaseSheet>();
        const std::vector<std::string> problems = sheet->Open(doc.GetPathName());
        QStringList lines;
        for (const std::string& problem : problems)
            lines << FromUtf8(problem);
        SetStatus(lines.join(QLatin1Char('\n')));
    }
    return *sheet;
}

void CTestRunController::ShowActiveDocument()
{
    // Sheets of documents that were closed go, written first; a running one stays to the end.
    const std::vector<CBriskDoc*> open = m_app.Documents();
    for (auto it = m_sheets.begin(); it != m_sheets.end();) {
        const bool gone = std::none_of(open.begin(), open.end(), [&](const CBriskDoc* doc) { return doc == it->first; });
        // The running sheet is kept because m_runSheet points to it and results are still to be
        // stored there. Clearing m_shown for an erased sheet makes sure the early return below is
        // not taken, so SetSheet replaces the pane's old pointer.
        if (gone && it->second.get() != m_runSheet) {
            std::string error;
            it->second->Save(error);
            if (m_shown == it->second.get())
                m_shown = nullptr;
            it = m_sheets.erase(it);
        } else {
            ++it;
        }
    }
    CMDIChildWndEx* child = m_frame.ActiveChild();
    const CDocument* doc = child ? child->GetActiveDocument() : nullptr;
    // Titles change often; only another document changes what is shown.
    if (doc && m_shown && m_sheets.count(doc) && m_sheets[doc].get() == m_shown)
        return;
    CCaseSheet* sheet = nullptr;
    if (doc) {
        // A sheet under another name belongs to a document that was closed at this address.
        if (const auto it = m_sheets.find(doc); it != m_sheets.end() && it->second.get() != m_runSheet &&
                                                it->second->SourcePath() != doc->GetPathName())
            m_sheets.erase(it);
        // Asked before SheetFor, which creates the entry. A sheet made just now has been read from
        // disk already and need not be read again.
        const bool known = m_sheets.count(doc) > 0;
        sheet = &SheetFor(*doc);
        // Coming back to a document: what another program put in its folder is read again,
        // unless the sheet has edits of its own or is running.
        if (known && !sheet->IsDirty() && !sheet->IsRunning() && !doc->GetPathName().empty()) {
            // Read into a separate sheet first, so that an unchanged set leaves the current sheet
            // as it is. A changed one is moved into the same object, which keeps pointers to it
            // valid.
            CCaseSheet fresh;
            const std::vector<std::string> problems = fresh.Open(doc->GetPathName());
            if (!(fresh.Set() == sheet->Set()))
                *sheet = std::move(fresh);
        }
    }
    m_shown = sheet;
    m_pane.SetSheet(sheet);
}

void CTestRunController::OnDocumentRenamed(const CDocument& doc)
{
    // Does nothing for a document without a sheet or with an unchanged path, so it can be called
    // after any save, as OnRunTests does.
    const auto it = m_sheets.find(&doc);
    if (it == m_sheets.end() || it->second->SourcePath() == doc.GetPathName())
        return;
    it->second->Rename(doc.GetPathName());
    SaveAll();
}

void CTestRunController::SaveAll()
{
    // This save covers whatever the timer was waiting for. A sheet that fails does not keep the
    // others from being written; the errors are gathered into one message.
    m_saveTimer.stop();
    QStringList errors;
    for (auto& [doc, sheet] : m_sheets) {
        std::string error;
        if (!sheet->Save(error))
            errors << FromUtf8(error);
    }
    if (!errors.isEmpty())
        SetStatus(QStringLiteral("测试用例没有保存：") + errors.join(QLatin1Char('\n')));
}

void CTestRunController::SetStatus(const QString& text) { m_pane.SetStatus(text); }

void CTestRunController::ShowPane()
{
    m_pane.show();
    m_pane.raise();
}

// True from the start of the build, not just while the judge runs, since OnRunTests sets
// m_runSheet before compiling.
bool CTestRunController::IsRunning() const { return m_runSheet != nullptr; }

bool CTestRunController::CanRunTests() const
{
    return !IsRunning() && !m_build.IsCompiling() && m_frame.ActiveChild() != nullptr;
}

void CTestRunController::OnRunTests()
{
    // Null when no child window is active or when it is not a CChildFrame.
    auto* frame = dynamic_cast<CChildFrame*>(m_frame.ActiveChild());
    if (!frame || !CanRunTests())
        return;
    CDocument& doc = *frame->GetActiveDocument();
    // What runs is what is shown: saved first when changed (named first when new), and only
    // then, so that an unchanged program is not built again; a cancelled save runs nothing.
    if ((doc.IsModified() || doc.GetPathName().empty()) && !doc.DoFileSave())
        return;
    // Taken after the save, so a new sheet opens under the final path; one that existed before the
    // document got its name is moved there by OnDocumentRenamed.
    CCaseSheet& sheet = SheetFor(doc);
    OnDocumentRenamed(doc);
    SaveAll();
    ShowPane();
    if (m_shown != &sheet) {
        m_shown = &sheet;
        m_pane.SetSheet(&sheet);
    }
    if (sheet.Count() == 0) {
        SetStatus(QStringLiteral("还没有测试用例：点“添加”，写下输入和期望输出。"));
        return;
    }
    // From here on CanRunTests refuses a second run. Each way out has to call EndRun, clear
    // m_runSheet and so free the controller for the next run.
    m_runSheet = &sheet;
    sheet.BeginRun();
    m_pane.SetRunning(true);
    m_pane.Refresh();
    m_exePath = CBuildCommands::ExecutablePathFor(doc.GetPathName());
    // A program that is up to date goes straight to the judge, without a compile.
    if (!judgecommand::NeedsBuild(doc.GetPathName(), m_exePath)) {
        StartJudge();
        return;
    }
    SetStatus(QStringLiteral("正在编译…"));
    // The flag and the old write time are set before OnCompile, as the compile may report its end
    // before that call returns. In that case the flag is already cleared, and the extra
    // OnCompilingChanged below does nothing.
    m_waitingForBuild = true;
    m_exeTimeBefore = WriteTime(m_exePath);
    frame->OnCompile();
    // A compile that could not start has already reported.
    if (!m_build.IsCompiling())
        OnCompilingChanged(false);
}

void CTestRunController::OnCompilingChanged(bool compiling)
{
    // Compiles started elsewhere, and one whose tests were called off by OnStopTests, end here
    // without effect.
    if (compiling || !m_waitingForBuild)
        return;
    m_waitingForBuild = false;
    // A program that did not exist before and does now counts as built, since a time differs from
    // no value; one that is missing now counts as failed.
    const auto after = WriteTime(m_exePath);
    // Built when the compiler wrote the program anew (warnings are no failure).
    if (!after || after == m_exeTimeBefore) {
        m_runSheet->EndRun();
        m_runSheet = nullptr;
        m_pane.SetRunning(false);
        SetStatus(QStringLiteral("编译失败，没有运行测试：请看“编译”列表中的消息。"));
        return;
    }
    StartJudge();
}

void CTestRunController::StartJudge()
{
    SetStatus(QStringLiteral("正在运行测试…"));
    m_runner = std::make_unique<CJudgeRunner>(m_helper);
    // Results come from the runner's threads; the sheet is touched only here, in order.
    const bool started = m_runner->Start(
        m_exePath, m_runSheet->Set(),
        [this](const SCaseResult& result) {
            // The result is copied into the queued call, which runs later on this object's thread.
            QMetaObject::invokeMethod(
                this,
                [this, result] {
                    // A queued result can arrive after the run has ended, when no sheet is left to
                    // take it.
                    if (!m_runSheet)
                        return;
                    m_runSheet->SetResult(result);
                    // The result is stored in any case; the pane is updated only if it shows the
                    // running sheet, as the index would otherwise mean a case of another document.
                    if (m_shown == m_runSheet)
                        m_pane.ShowResult(result.index);
                },
                Qt::QueuedConnection);
        },
        [this] { QMetaObject::invokeMethod(this, [this] { OnAllDone(); }, Qt::QueuedConnection); });
    // Without a started judge there is no OnAllDone to wait for, so the state set by OnRunTests is
    // taken back here.
    if (!started) {
        m_runner.reset();
        m_runSheet->EndRun();
        m_runSheet = nullptr;
        m_pane.SetRunning(false);
    }
}

void CTestRunController::OnAllDone()
{
    // Results and this call are queued to the same object, so those posted earlier have been
    // handled by now.
    if (!m_runner || !m_runSheet)
        return;
    // The runner's thread that reported the end may still be finishing, so it is waited for before
    // the runner is destroyed.
    m_runner->Wait();
    m_runner.reset();
    CCaseSheet& sheet = *m_runSheet;
    m_runSheet = nullptr;
    sheet.EndRun();
    // Anything but Accepted counts as not passed. With accepted, failed, accepted, passed is 2 and
    // firstFailed is 1, which the summary shows as test 2 because indices start at 0.
    int passed = 0, firstFailed = -1;
    for (int i = 0; i < sheet.Count(); ++i) {
        if (sheet.Result(i).verdict == EVerdict::Accepted)
            ++passed;
        else if (firstFailed < 0)
            firstFailed = i;
    }
    if (m_shown != &sheet)
        return;
    m_pane.SetRunning(false);
    QString summary = QStringLiteral("通过 %1 个，共 %2 个。").arg(passed).arg(sheet.Count());
    if (firstFailed >= 0 && !sheet.Result(firstFailed).detail.empty())
        summary += QStringLiteral("\n测试 %1：").arg(firstFailed + 1) + FromUtf8(sheet.Result(firstFailed).detail);
    SetStatus(summary);
    // The first case that did not pass is the one to look at.
    if (firstFailed >= 0) {
        m_pane.SelectCase(firstFailed);
        m_pane.ShowResult(firstFailed);
    }
}

void CTestRunController::OnStopTests()
{
    if (m_waitingForBuild) {
        // The compile goes on and reports; only the tests after it are called off.
        m_waitingForBuild = false;
        m_runSheet->EndRun();
        m_runSheet = nullptr;
        m_pane.SetRunning(false);
        SetStatus(QStringLiteral("测试已停止。"));
        return;
    }
    // Only asks the runner to stop; m_runSheet and the runner stay until OnAllDone clears them.
    if (m_runner)
        m_runner->Stop();
}

void CTestRunController::OnImport()
{
    if (!m_shown || m_shown->IsRunning())
        return;
    const QString folder = chooseFolder(QStringLiteral("导入测试用例（含 .in 和 .out/.ans 的文件夹）"));
    if (folder.isEmpty())
        return;
    int added = 0;
    const std::vector<std::string> problems = m_shown->Import(folder.toStdString(), added);
    m_pane.Refresh();
    if (added > 0) {
        // Selects the first imported case, taking the new ones to be at the end: 3 cases plus 2
        // imported make 5, so index 3 is chosen.
        m_pane.SelectCase(m_shown->Count() - added);
        SaveAll();
    }
    QStringList lines{QStringLiteral("导入了 %1 个测试。").arg(added)};
    for (const std::string& problem : problems)
        lines << FromUtf8(problem);
    SetStatus(lines.join(QLatin1Char('\n')));
}

void CTestRunController::OnExport()
{
    // Unlike an import, an export is allowed during a run, as it does not change the set of cases.
    if (!m_shown || m_shown->Count() == 0)
        return;
    const QString folder = chooseFolder(QStringLiteral("导出测试用例到文件夹"));
    if (folder.isEmpty())
        return;
    std::string error;
    if (m_shown->Export(folder.toStdString(), error))
        SetStatus(QStringLiteral("已把 %1 个测试导出到 %2。").arg(m_shown->Count()).arg(folder));
    else
        SetStatus(QStringLiteral("导出失败：") + FromUtf8(error));
}

bool CTestRunController::SetCompanionEnabled(bool on)
{
    CProfile& profile = m_app.GetProfile();
    const char* section = CCompanionListener::kSettingsSection;
    if (!on) {
        m_companion.Stop();
        profile.WriteProfileString(section, CCompanionListener::kEnabledEntry, "false");
        m_pane.SetCompanionChecked(false);
        SetStatus(QStringLiteral("已停止接收浏览器题目。"));
        return true;
    }
    // Already listening counts as success, so a repeated call neither restarts the listener nor
    // changes the setting.
    if (m_companion.IsListening())
        return true;
    const int port = profile.GetProfileInt(section, CCompanionListener::kPortEntry, CCompanionListener::kDefaultPort);
    std::string error;
    // A failed start leaves the stored setting alone: if it was on, the constructor tries again at
    // the next start of the program.
    if (!m_companion.Start(port, error)) {
        m_pane.SetCompanionChecked(false);
        SetStatus(QStringLiteral("无法接收浏览器题目：") + FromUtf8(error));
        return false;
    }
    // Stored only once the listener runs.
    profile.WriteProfileString(section, CCompanionListener::kEnabledEntry, "true");
    m_pane.SetCompanionChecked(true);
    SetStatus(QStringLiteral("正在 127.0.0.1:%1 上等待浏览器发来的题目。").arg(m_companion.Port()));
    return true;
}

void CTestRunController::OnProblem(const SCompanionProblem& problem)
{
    std::string folder = m_app.GetProfile().GetProfileString(CCompanionListener::kSettingsSection, kProblemFolderEntry, "");
    if (folder.empty())
        folder = (QDir::homePath() + QStringLiteral("/tarnc-problems")).toStdString();
    // A folder that cannot be created is not reported here; writing the source then fails, and
    // that is reported.
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string source = FreeSourcePath(folder, companion::FileNameFor(problem.name));
    {
        std::ofstream out(source, std::ios::binary);
        out << "// " << CommentLine(problem.name) << "\n";
        if (!problem.url.empty())
            out << "// " << CommentLine(problem.url) << "\n";
        out << "#include <stdio.h>\n\nint main(void)\n{\n    \n    return 0;\n}\n";
        // Flushing brings out a failed open as well as a failed write, since the stream keeps its
        // error state until it is asked.
        if (!out.flush()) {
            SetStatus(QStringLiteral("无法创建题目文件 ") + FromUtf8(source));
            return;
        }
    }
    // The cases are written before the document is opened, because its sheet reads them from disk
    // when it is created.
    std::string error;
    if (!casestore::Save(casestore::FolderFor(source), problem.tests, error)) {
        SetStatus(FromUtf8(error));
        return;
    }
    if (!m_app.OpenDocument(source))
        return;
    ShowPane();
    SetStatus(QStringLiteral("收到题目“%1”，%2 个测试，已保存为 %3。")
                  .arg(FromUtf8(problem.name))
                  .arg(problem.tests.cases.size())
                  .arg(FromUtf8(source)));
}
