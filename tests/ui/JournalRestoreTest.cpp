#include "ShellFixture.h"

#include "frame/CChildFrame.h"
#include "host/CTextViewWidget.h"
#include "journal/CJournalFolder.h"
#include "journal/JournalRecords.h"
#include "res/ResourceIds.h"
#include "support/BufferText.h"

#include <QDir>
#include <QKeyEvent>
#include <QProcess>

#include <csignal>
#include <fstream>

namespace {

// Keys as a user types them, into the view of the active window.
void TypeKeys(CMainFrame& frame, const QString& text)
{
    auto* child = dynamic_cast<CChildFrame*>(frame.ActiveChild());
    ASSERT_NE(child, nullptr);
    QWidget* host = child->ViewHost();
    for (const QChar c : text) {
        const bool bEnter = c == QLatin1Char('\n');
        QKeyEvent press(QEvent::KeyPress, bEnter ? Qt::Key_Return : 0, Qt::NoModifier, bEnter ? QStringLiteral("\r") : QString(c));
        QCoreApplication::sendEvent(host, &press);
    }
}

int JournalCount()
{
    return int(QDir(QString::fromStdString(CJournalFolder::DefaultDir())).entryList({QStringLiteral("*.tjnl")}, QDir::Files).size());
}

} // namespace

class JournalRestoreTest : public ShellTest {};

// The first half of the kill test, run in a child process of its own: it types into a saved
// and an untitled document, lets the journals be written, notes the texts and dies by SIGKILL.
TEST_F(JournalRestoreTest, ChildTypesThenIsKilled)
{
    const char* saved = std::getenv("TARN_TEST_SAVED_FILE");
    if (!saved)
        GTEST_SKIP() << "run by KilledWorkIsRestoredByteForByte";
    ASSERT_TRUE(Start({std::string(saved)}));
    TypeKeys(Frame(), QStringLiteral("// 注释：中文\n  x = 1;"));
    CBriskDoc* savedDoc = ActiveDoc();
    ASSERT_NE(m_app->OnFileNew(), nullptr);
    TypeKeys(Frame(), QStringLiteral("int main(void)\n{\n\treturn 0;\n}\n"));
    CBriskDoc* untitled = ActiveDoc();
    m_app->FlushJournals();
    std::ofstream(std::string(saved) + ".expected", std::ios::binary) << BufferText(savedDoc->m_textBuffer);
    std::ofstream(std::string(saved) + ".untitled", std::ios::binary) << BufferText(untitled->m_textBuffer);
    std::raise(SIGKILL);
}

TEST_F(JournalRestoreTest, KilledWorkIsRestoredByteForByte)
{
    const std::string saved = WriteFile(QStringLiteral("saved file.c"), "#include <stdio.h>\r\nint x;\r\n");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TARN_TEST_SAVED_FILE"), QString::fromStdString(saved));
    env.insert(QStringLiteral("TARN_TEST_KEEP_STATE"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=JournalRestoreTest.ChildTypesThenIsKilled")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();
    ASSERT_EQ(JournalCount(), 2);

    std::vector<std::size_t> offered;
    m_onAppCreated = [&](CBriskApp& app) {
        app.SetJournalChooser([&](const std::vector<SOrphanJournal>& orphans) {
            offered.push_back(orphans.size());
            return SJournalChoice{SJournalChoice::RestoreAll, {}};
        });
    };
    ASSERT_TRUE(Start());
    ASSERT_EQ(offered, std::vector<std::size_t>{2});
    CBriskDoc* restoredSaved = nullptr;
    CBriskDoc* restoredUntitled = nullptr;
    for (CBriskDoc* doc : m_app->Documents()) {
        if (doc->GetPathName() == saved)
            restoredSaved = doc;
        else if (doc->IsModified())
            restoredUntitled = doc;
    }
    ASSERT_NE(restoredSaved, nullptr);
    ASSERT_NE(restoredUntitled, nullptr);
    EXPECT_TRUE(restoredSaved->IsModified());
    EXPECT_EQ(BufferText(restoredSaved->m_textBuffer), ReadFile(saved + ".expected").toStdString());
    EXPECT_EQ(BufferText(restoredUntitled->m_textBuffer), ReadFile(saved + ".untitled").toStdString());
    EXPECT_EQ(restoredUntitled->GetTitle(), "Brisk2");
    // The restored text keeps its journal until it is saved, which writes it as usual.
    EXPECT_EQ(JournalCount(), 2);
    EXPECT_TRUE(restoredSaved->DoFileSave());
    EXPECT_EQ(ReadFile(saved), QByteArray("// 注释：中文\r\n  x = 1;#include <stdio.h>\r\nint x;\r\n"));
    EXPECT_EQ(JournalCount(), 1);
    // Undo cannot make a restored text look saved.
    CPoint pt;
    restoredUntitled->m_textBuffer.UndoGroup(pt);
    EXPECT_TRUE(restoredUntitled->IsModified());


    // Killed work again, and a start that names a file: the restored work opens beside it,
    // and the named file stays the active document.
    m_prompts.Answer(IDNO).Answer(IDNO);
    m_app->CloseAllDocuments();
    Stop();
    QProcess again;
    again.setProcessEnvironment(env);
    again.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=JournalRestoreTest.ChildTypesThenIsKilled")});
    ASSERT_TRUE(again.waitForFinished(60000));
    const std::string named = WriteFile(QStringLiteral("named.c"), "int y;\n");
    ASSERT_TRUE(Start({QString::fromStdString(named)}));
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[1], 2u);
    EXPECT_EQ(m_app->Documents().size(), 3u);
    ASSERT_TRUE(ActiveDoc());
    EXPECT_EQ(ActiveDoc()->GetPathName(), named);
}

TEST_F(JournalRestoreTest, CleanEndsLeaveNoJournal)
{
    const std::string path = WriteFile(QStringLiteral("a.c"), "int a;\n");
    ASSERT_TRUE(Start({path}));
    TypeKeys(Frame(), QStringLiteral("x"));
    m_app->FlushJournals();
    EXPECT_EQ(JournalCount(), 1);
    ASSERT_TRUE(Run(ID_FILE_SAVE));
    EXPECT_EQ(JournalCount(), 0);
    TypeKeys(Frame(), QStringLiteral("y"));
    m_app->FlushJournals();
    EXPECT_EQ(JournalCount(), 1);
    Stop(); // the program ends, the change given up
    EXPECT_EQ(JournalCount(), 0);
}

// Started again with the file on its command line, as before the crash, the restore puts
// the restored text into that one document instead of opening the file a second time.
TEST_F(JournalRestoreTest, ARestoreOfAFileAlreadyOpenUsesItsOneDocument)
{
    const std::string path = WriteFile(QStringLiteral("open.c"), "int a;\n");
    journal::SRecord header;
    header.type = journal::ERecord::Header;
    header.header.path = path;
    header.header.title = "open.c";
    journal::SRecord snapshot;
    snapshot.type = journal::ERecord::Snapshot;
    snapshot.nLineEnding = EOL_MAC;
    snapshot.text = "int a;\nint restored;\n";
    journal::SRecord mark;
    mark.nTextBytes = 19;
    std::string bytes(journal::kMagic);
    for (const journal::SRecord* r : {&header, &snapshot, &mark})
        journal::AppendRecord(bytes, *r);
    CJournalFolder folder(CJournalFolder::DefaultDir());
    ASSERT_TRUE(folder.Ensure());
    std::ofstream(folder.NewJournalPath(), std::ios::binary) << bytes;

    m_onAppCreated = [&](CBriskApp& app) {
        app.SetJournalChooser([&](const std::vector<SOrphanJournal>&) { return SJournalChoice{SJournalChoice::RestoreAll, {}}; });
    };
    ASSERT_TRUE(Start({path}));
    std::vector<CBriskDoc*> docs;
    for (CBriskDoc* doc : m_app->Documents())
        if (doc->GetPathName() == path)
            docs.push_back(doc);
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(BufferText(docs[0]->m_textBuffer), "int a;\nint restored;\n");
    EXPECT_TRUE(docs[0]->IsModified());
}
