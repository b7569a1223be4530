/*
 * Drives documents through menu commands and direct calls, then checks titles, message boxes, the
 * document list and the bytes on disk. Each test starts the application through the fixture, which
 * also supplies a scratch directory and scripted prompts. Answers for message boxes and file
 * choosers are queued in m_prompts before the command that raises them, and the requests are
 * recorded there to be counted afterwards. Those records add up over a test unless it clears them.
 * After a close, Settle runs before the document list is read.
 */
#include "ShellFixture.h"

#include "app/CBriskView.h"
#include "buffer/CCrystalTextBuffer.h"
#include "frame/CMenuBuilder.h"
#include "host/CTextViewWidget.h"
#include "platform/qt/NativePath.h"
#include "res/AppCommandIds.h"
#include "res/ResourceIds.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QMdiArea>
#include <QMimeData>
#include <QUrl>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {
// Copies by length and not up to a terminator, so a line with NUL bytes compares in full.
std::string LineOf(const CBriskDoc& doc, int line)
{
    return std::string(doc.m_textBuffer.LineView(line));
}
} // namespace

TEST_F(ShellTest, NewDocumentIsOneEmptyUnmodifiedDosLineInCourier)
{
    ASSERT_TRUE(Start());
    CBriskDoc* doc = ActiveDoc();
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->GetTitle(), "Brisk1");
    EXPECT_TRUE(doc->GetPathName().empty());
    // An empty document still has one line, of length 0.
    EXPECT_EQ(doc->m_textBuffer.LineCount(), 1);
    EXPECT_EQ(doc->m_textBuffer.LineLength(0), 0);
    EXPECT_EQ(doc->m_textBuffer.LineEnding(), EOL_DOS);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Brisk1 - Tarn C"));

    Edit(*doc, "x");
    EXPECT_TRUE(doc->IsModified()) << "the buffer's flag reaches the document";

    auto* view = dynamic_cast<CBriskView*>(Frame().ActiveChild()->GetActiveView());
    ASSERT_TRUE(view);
    // The view works on the document's own buffer and not on a copy, which is what lets several
    // windows show the same text.
    EXPECT_EQ(view->GetBuffer(), &doc->m_textBuffer);
    EXPECT_EQ(view->TextFont().lfFaceName, "Courier");
    EXPECT_EQ(view->TextFont().lfWeight, FW_NORMAL);
    EXPECT_EQ(view->TextFont().lfHeight, 0);

    Run(ID_FILE_NEW);
    // The number goes on counting while Brisk1 is still open.
    EXPECT_EQ(ActiveDoc()->GetTitle(), "Brisk2");
}

TEST_F(ShellTest, SaveAsNamesTheDocumentAndSavingClearsTheFlag)
{
    ASSERT_TRUE(Start());
    CBriskDoc* doc = ActiveDoc();
    Edit(*doc, "int main(void) { return 0; }");
    const std::string target = TempPath(QStringLiteral("有 空格/第一个.c"));
    // Saving does not create folders, as the failed save below shows, so the target's folder must
    // exist first.
    QDir(m_dir.path()).mkpath(QStringLiteral("有 空格"));
    m_prompts.ChooseFile(target);
    // The document has no path yet, so a plain Save has to ask for one like Save As. The chooser
    // starts from the title with ".c" added.
    Run(ID_FILE_SAVE);
    ASSERT_EQ(m_prompts.fileRequests.size(), 1u);
    EXPECT_TRUE(m_prompts.fileRequests[0].save);
    EXPECT_EQ(m_prompts.fileRequests[0].filter, "Brisk Files (*.c)");
    EXPECT_EQ(m_prompts.fileRequests[0].path, "Brisk1.c");
    EXPECT_EQ(ReadFile(target), QByteArray("int main(void) { return 0; }"));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "第一个.c");
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("第一个.c - Tarn C"));
    EXPECT_EQ(m_app->RecentFiles()[0], target);

    // The next Save writes in place without asking.
    Edit(*doc, "// ");
    Run(ID_FILE_SAVE);
    // The count is still the one request from the first save.
    EXPECT_EQ(m_prompts.fileRequests.size(), 1u);
    EXPECT_EQ(ReadFile(target), QByteArray("// int main(void) { return 0; }"));
}

TEST_F(ShellTest, FailedSaveTellsTheUserAndKeepsTheDocumentModified)
{
    const std::string original = WriteFile(QStringLiteral("keep.c"), "old\r\ntext");
    ASSERT_TRUE(Start({QString::fromStdString(original)}));
    CBriskDoc* doc = ActiveDoc();
    Edit(*doc, "new ");
    // The folder does not exist, so the file cannot be created there.
    m_prompts.ChooseFile(TempPath(QStringLiteral("no such folder/x.c")));
    Run(ID_FILE_SAVE_AS);
    ASSERT_EQ(m_prompts.boxes.size(), 1u);
    // The Chinese text says that the file cannot be saved.
    EXPECT_NE(m_prompts.boxes[0].text.find("无法保存文件"), std::string::npos);
    EXPECT_EQ(m_prompts.boxes[0].caption, "Brisk");
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), QDir::cleanPath(QString::fromStdString(original)).toStdString())
        << "the document keeps the name it had";
    EXPECT_EQ(ReadFile(original), QByteArray("old\r\ntext")) << "nothing on disk changed";

    // Closing still asks, and Cancel keeps everything open.
    m_prompts.Answer(IDCANCEL);
    Run(ID_FILE_CLOSE);
    Settle();
    // The save error and the question on closing; the first box was not cleared.
    EXPECT_EQ(m_prompts.boxes.size(), 2u);
    EXPECT_EQ(m_app->Documents().size(), 1u);
}

TEST_F(ShellTest, ClosingAsksOnlyForModifiedDocumentsAndFollowsTheAnswer)
{
    const std::string path = WriteFile(QStringLiteral("a.c"), "int a;\r\n");
    ASSERT_TRUE(Start({QString::fromStdString(path)}));
    Run(ID_FILE_CLOSE);
    Settle();
    EXPECT_TRUE(m_prompts.boxes.empty()) << "an unchanged file closes without a question";
    EXPECT_TRUE(m_app->Documents().empty());

    // One answer to the question on closing, whether the document then goes away, and what the
    // file holds afterwards.
    struct SCase {
        int answer;
        bool closed;
        QByteArray onDisk;
    };
    // The edit puts "b " in front of the text, so only the Yes case finds it on disk.
    const SCase cases[] = {
        {IDCANCEL, false, "int a;\r\n"},
        {IDNO, true, "int a;\r\n"},
        {IDYES, true, "b int a;\r\n"},
    };
    for (const SCase& c : cases) {
        // Written anew for each case, so that a case which saves leaves nothing behind for the
        // next.
        WriteFile(QStringLiteral("a.c"), "int a;\r\n");
        CBriskDoc* doc = m_app->OpenDocument(path);
        ASSERT_TRUE(doc);
        Edit(*doc, "b ");
        // Lets the count below stand for this case alone.
        m_prompts.boxes.clear();
        m_prompts.Answer(c.answer);
        Run(ID_FILE_CLOSE);
        Settle();
        ASSERT_EQ(m_prompts.boxes.size(), 1u);
        EXPECT_EQ(m_prompts.boxes[0].text, "是否将更改保存到 " + path + "？");
        // The low four bits of a message box type are its button set; masking leaves the icon and
        // other flags out of the comparison.
        EXPECT_EQ(m_prompts.boxes[0].type & 0xF, unsigned(MB_YESNOCANCEL));
        EXPECT_EQ(m_app->Documents().empty(), c.closed) << c.answer;
        EXPECT_EQ(ReadFile(path), c.onDisk) << c.answer;
        // After Cancel the edited document is still open, and opening the path again would just
        // activate it with its old edit. Answering No discards it.
        if (!c.closed) {
            m_prompts.Answer(IDNO);
            Run(ID_FILE_CLOSE);
            Settle();
        }
    }
}

TEST_F(ShellTest, ClosingTheMainWindowAsksForEveryModifiedDocument)
{
    ASSERT_TRUE(Start());
    Edit(*ActiveDoc(), "1");
    Run(ID_FILE_NEW);
    Edit(*ActiveDoc(), "2");
    Frame().show();
    // One answer per document, in the order of the questions. The document answered with No stays
    // open too once the second answer is Cancel, so nothing may be closed until all questions are
    // answered.
    m_prompts.Answer(IDNO).Answer(IDCANCEL);
    EXPECT_FALSE(Frame().close());
    EXPECT_EQ(m_prompts.boxes.size(), 2u);
    EXPECT_EQ(m_app->Documents().size(), 2u);

    // The refused close forgot the first No, so both documents are asked about again.
    m_prompts.Answer(IDNO).Answer(IDNO);
    EXPECT_TRUE(Frame().close());
    Settle();
    EXPECT_TRUE(m_app->Documents().empty());
}

TEST_F(ShellTest, BadFilesGiveAClearMessageOrOpenByteForByte)
{
    ASSERT_TRUE(Start());
    // A directory with a source file's name shows that the extension does not decide.
    QDir(m_dir.path()).mkpath(QStringLiteral("folder.c"));
    const std::string unreadable = WriteFile(QStringLiteral("secret.c"), "x");
    // Write permission alone makes reading fail for an ordinary user.
    QFile::setPermissions(QString::fromStdString(unreadable), QFileDevice::WriteOwner);
    const bool root = geteuid() == 0; // permissions do not stop root

    const std::string fifo = TempPath(QStringLiteral("pipe.c"));
    // Opening a pipe for reading normally blocks until a writer comes, so a shell that simply
    // opened it would hang this test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct SCase {
        std::string path;
        std::string message; // empty: it opens
    };
    const auto cannotOpen = [](const std::string& path, const char* reason) {
        return "无法打开文件“" + path + "”。\n" + reason;
    };
    const auto notRegular = [](const std::string& path) { return "“" + path + "”不是普通文件，无法打开。"; };
    // The length is given because the bytes contain a NUL, at which a plain C string would end.
    const std::string binary = WriteFile(QStringLiteral("blob.c"), QByteArray("a\0b\xff\xfe\r\nz", 8));
    const std::string chinese = WriteFile(QStringLiteral("你好 世界.c"), "/* 你好 */");
    const std::string folder = TempPath(QStringLiteral("folder.c"));
    // /dev/zero has no end and must be refused by its type. /proc/self/mem passes as a regular
    // file but fails on the first read, since address 0 is not mapped, and so reaches the
    // input/output message.
    const std::vector<SCase> cases = {
        {TempPath(QStringLiteral("missing.c")), cannotOpen(TempPath(QStringLiteral("missing.c")), "找不到该文件或文件夹。")},
        {folder, notRegular(folder)},
        {"/dev/zero", notRegular("/dev/zero")},
        {fifo, notRegular(fifo)},
        {"/proc/self/mem", cannotOpen("/proc/self/mem", "读写时发生输入/输出错误。")},
        {unreadable, root ? "" : cannotOpen(unreadable, "没有访问权限。")},
        {binary, ""},
        {chinese, ""},
    };
    for (const SCase& c : cases) {
        m_prompts.boxes.clear();
        CBriskDoc* doc = m_app->OpenDocument(c.path);
        if (!c.message.empty()) {
            EXPECT_FALSE(doc) << c.path;
            ASSERT_EQ(m_prompts.boxes.size(), 1u) << c.path;
            EXPECT_EQ(m_prompts.boxes[0].text, c.message);
        } else {
            ASSERT_TRUE(doc) << c.path;
            EXPECT_TRUE(m_prompts.boxes.empty());
        }
    }
    // The loop left this document open, so this gives the same one back.
    CBriskDoc* blob = m_app->OpenDocument(binary);
    // Five bytes: the NUL and the two bytes that are not UTF-8 are kept, and the CR LF pair is not
    // part of the line.
    EXPECT_EQ(LineOf(*blob, 0), std::string("a\0b\xff\xfe", 5));
    EXPECT_EQ(LineOf(*blob, 1), "z");
    // Marked as modified without an edit, so the file must come back with exactly the bytes that
    // were read.
    blob->SetModifiedFlag(true);
    Run(ID_WINDOW_NEW); // any window works; save the binary document through its own command
    blob->DoFileSave();
    EXPECT_EQ(ReadFile(binary), QByteArray("a\0b\xff\xfe\r\nz", 8)) << "saved back unchanged";
    // Taken before the file is opened again, because the count must not grow.
    const std::size_t open = m_app->Documents().size();
    EXPECT_EQ(m_app->OpenDocument(chinese)->GetTitle(), "你好 世界.c");
    EXPECT_EQ(m_app->Documents().size(), open) << "opening an open file activates it";
}

TEST_F(ShellTest, SecondWindowSharesTheDocumentAndOnlyTheLastOneAsks)
{
    ASSERT_TRUE(Start());
    CBriskDoc* doc = ActiveDoc();
    Run(ID_WINDOW_NEW);
    const auto frames = m_app->FramesOf(*doc);
    ASSERT_EQ(frames.size(), 2u);
    // The number is shown while a document has more than one window; with one left, the title
    // below is plain again.
    EXPECT_EQ(frames[0]->windowTitle(), QStringLiteral("Brisk1:1"));
    EXPECT_EQ(frames[1]->windowTitle(), QStringLiteral("Brisk1:2"));
    EXPECT_EQ(frames[0]->View()->GetBuffer(), frames[1]->View()->GetBuffer());
    EXPECT_EQ(frames[1]->View()->TextFont(), frames[0]->View()->TextFont());

    Edit(*doc, "shared");
    EXPECT_EQ(frames[0]->View()->LineView(0), "shared");
    EXPECT_EQ(frames[1]->View()->LineView(0), "shared");

    // The document is modified, but another window still holds it, so nothing can be lost and no
    // question comes.
    frames[1]->close();
    Settle();
    EXPECT_TRUE(m_prompts.boxes.empty());
    ASSERT_EQ(m_app->FramesOf(*doc).size(), 1u);
    EXPECT_EQ(m_app->FramesOf(*doc)[0]->windowTitle(), QStringLiteral("Brisk1"));

    m_prompts.Answer(IDNO);
    m_app->FramesOf(*doc)[0]->close();
    Settle();
    EXPECT_EQ(m_prompts.boxes.size(), 1u);
    EXPECT_TRUE(m_app->Documents().empty());
    // With no document left the title falls back to the application's name.
    EXPECT_EQ(Frame().windowTitle(), QStringLiteral("Tarn C"));
}

TEST_F(ShellTest, EditMenuOffersCutCopyPasteAndSelectAll)
{
    ASSERT_TRUE(Start());
    auto* frame = dynamic_cast<CChildFrame*>(Frame().ActiveChild());
    QStringList shown;
    // Takes the place of showing the menu, so no popup waits for a user. It notes the title, then
    // each item as text=command, with "-" for a separator.
    m_app->GetContextMenuManager().SetPresenter([&](QMenu& menu, QPoint) {
        shown << menu.title();
        for (QAction* action : menu.actions())
            shown << (action->isSeparator() ? QStringLiteral("-")
                                            : action->text() + "=" + QString::number(CMenuBuilder::CommandOf(action)));
    });
    // A context menu asked for by key, with its position in the widget first and on the screen
    // second.
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5), QPoint(50, 50));
    QApplication::sendEvent(frame->ViewHost()->viewport(), &key);
    const auto item = [](const char* text, UINT id) { return QString::fromUtf8(text) + "=" + QString::number(id); };
    EXPECT_EQ(shown, (QStringList{"编辑", item("剪切(&T)\tCtrl+X", ID_EDIT_CUT), item("复制(&C)\tCtrl+C", ID_EDIT_COPY),
                                  item("粘贴(&P)\tCtrl+V", ID_EDIT_PASTE), "-", item("全选(&L)\tCtrl+A", ID_EDIT_SELECT_ALL),
                                  "-", item("转到定义(&D)\tF12", ID_GO_TO_DEFINITION)}));
}

TEST_F(ShellTest, DroppedFilesOpen)
{
    const std::string a = WriteFile(QStringLiteral("drop a.c"), "a");
    const std::string b = WriteFile(QStringLiteral("drop b.c"), "b");
    ASSERT_TRUE(Start());
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(a)), QUrl::fromLocalFile(QString::fromStdString(b))});
    Frame().DropFiles(data);
    // The untitled document from the start stays open as number 0, ahead of the two files.
    ASSERT_EQ(m_app->Documents().size(), 3u);
    EXPECT_EQ(m_app->Documents()[1]->GetTitle(), "drop a.c");
    EXPECT_EQ(m_app->Documents()[2]->GetTitle(), "drop b.c");
}

TEST_F(ShellTest, OpenStartsInTheActiveDocumentsFolderAndTakesSeveralFiles)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("work")));
    const std::string first = WriteFile(QStringLiteral("work/first.c"), "1");
    const std::string a = WriteFile(QStringLiteral("a.c"), "a");
    const std::string b = WriteFile(QStringLiteral("b.c"), "b");
    ASSERT_TRUE(Start({QString::fromStdString(first)}));
    m_prompts.ChooseFiles({a, b});
    Run(ID_FILE_OPEN);
    ASSERT_EQ(m_prompts.fileRequests.size(), 1u);
    // The chooser is given the folder of first.c, the document that was active when the command
    // ran.
    EXPECT_EQ(m_prompts.fileRequests[0].path, m_dir.filePath(QStringLiteral("work")).toStdString());
    ASSERT_TRUE(ActiveDoc());
    // Files open in the order chosen, and the last one ends up active.
    EXPECT_EQ(ActiveDoc()->GetTitle(), "b.c");
    std::vector<std::string> titles;
    for (const auto& doc : m_app->Documents())
        titles.push_back(doc->GetTitle());
    EXPECT_EQ(titles, (std::vector<std::string>{"first.c", "a.c", "b.c"}));
}

// A file name that is not UTF-8 (GBK, as archives made on Chinese Windows have them) keeps
// its bytes: it opens from the command line, the recent-file list, a drop and the file
// chooser, saves back under the same name, and shows with placeholders in titles.
TEST_F(ShellTest, FileNamesThatAreNotUtf8KeepTheirBytes)
{
    const std::string folder = m_dir.path().toStdString();
    const std::string first = folder + "/\xc4\xe3\xba\xc3.c"; // "你好" in GBK
    const std::string second = folder + "/\xca\xc0\xbd\xe7\xd6\xd0\xce\xc4.c"; // "世界中文"
    // Written with fopen because the fixture's helper takes a QString, which cannot hold these
    // name bytes unchanged.
    for (const std::string& path : {first, second}) {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("int x;\n", f);
        std::fclose(f);
    }

    // Passes byte strings and not QStrings, again to keep the name as it is.
    ASSERT_TRUE(Start(std::vector<std::string>{first}));
    ASSERT_TRUE(ActiveDoc());
    EXPECT_EQ(ActiveDoc()->GetPathName(), first);
    // U+FFFD stands in for bytes that do not decode. It belongs to the title alone; the path keeps
    // the real bytes.
    EXPECT_TRUE(Frame().ActiveChild()->windowTitle().contains(QChar(0xFFFD)));
    Edit(*ActiveDoc(), "// ");
    ASSERT_TRUE(ActiveDoc()->DoFileSave());
    char saved[32] = {};
    std::FILE* f = std::fopen(first.c_str(), "rb");
    ASSERT_TRUE(f);
    // Reads at most 31 bytes, so the terminator at the returned count stays inside the array.
    saved[std::fread(saved, 1, sizeof saved - 1, f)] = 0;
    std::fclose(f);
    EXPECT_STREQ(saved, "// int x;\n");

    // A second start shows that the recent-file list is stored and loaded with the bytes intact.
    Stop();
    ASSERT_TRUE(Start());
    ASSERT_FALSE(m_app->RecentFiles().Entries().empty());
    EXPECT_EQ(m_app->RecentFiles().Entries()[0], first);
    Run(ID_FILE_MRU_FILE1);
    ASSERT_TRUE(ActiveDoc());
    EXPECT_EQ(ActiveDoc()->GetPathName(), first);

    QMimeData data;
    // The raw bytes are percent-encoded with the slashes left alone. QUrl::fromLocalFile takes a
    // QString and would lose the name before the drop.
    data.setUrls({QUrl::fromEncoded("file://" + QByteArray(second.data(), qsizetype(second.size())).toPercentEncoding("/"))});
    Frame().DropFiles(data);
    EXPECT_EQ(ActiveDoc()->GetPathName(), second);

    // The file chooser hands over the name as shown, with replacement characters; it finds
    // its file when no other name of the folder shows the same.
    EXPECT_EQ(nativepath::FromQt(QFile::decodeName(QByteArray::fromStdString(second))), second);
    // A name without replacement characters needs no search: it comes back as UTF-8 although no
    // such file exists.
    EXPECT_EQ(nativepath::FromQt(m_dir.filePath(QStringLiteral("新.c"))), folder + "/新.c");
}
