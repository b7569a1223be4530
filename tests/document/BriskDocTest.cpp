// The C document: its buffer's changes reach the document's modified flag, and a save that
// fails tells the user and keeps the text and the flag.
#include "document/CBriskDoc.h"
#include "res/AppCommandIds.h"
#include "support/FakePromptService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

struct FakeSite : CDocumentSite {
    FakePromptService prompts;
    CPromptService& Prompts() override { return prompts; }
    std::string_view AppName() const override { return "Brisk"; }
    std::string_view FilterName() const override { return "Brisk Files (*.c)"; }
    void AddToRecentFileList(const std::string&) override {}
    void CloseDocument(CDocument&) override {}
    void DocumentTitleChanged(CDocument&) override {}
};

TEST(BriskDoc, BufferChangesMarkTheDocumentAndAFailedSaveKeepsThem)
{
    FakeSite site;
    CBriskDoc doc;
    doc.SetSite(&site);
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_FALSE(doc.IsModified());

    int nEndLine = 0, nEndChar = 0;
    ASSERT_TRUE(doc.m_textBuffer.EditInsert(nullptr, 0, 0, "int x;", nEndLine, nEndChar));
    EXPECT_TRUE(doc.IsModified());

    const std::string target =
        (std::filesystem::temp_directory_path() / "tarn-no-such-folder" / "x.c").string();
    EXPECT_FALSE(doc.OnSaveDocument(target));
    ASSERT_EQ(site.prompts.boxes.size(), 1u);
    EXPECT_NE(site.prompts.LastText().find(target), std::string::npos);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_textBuffer.LineView(0), "int x;");
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string PaneText(CBriskDoc& doc)
{
    CCmdUI ui(ID_INDICATOR_ENCODING);
    doc.OnUpdateCommand(ui);
    return ui.m_text.value_or("");
}

bool Enabled(CBriskDoc& doc, UINT id)
{
    CCmdUI ui(id);
    doc.OnUpdateCommand(ui);
    return ui.m_enabled.value_or(false);
}

struct BriskDocEncoding : ::testing::Test {
    FakeSite site;
    CBriskDoc doc;
    // Of this process alone: the tests run side by side, and a file changed by another test
    // would be a file changed by another program.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("tarn-doc-encoding-" + std::to_string(getpid()) + ".c");
    void SetUp() override { doc.SetSite(&site); }
    void TearDown() override { std::filesystem::remove(path); }
    void Open(const std::string& bytes)
    {
        WriteFile(path, bytes);
        ASSERT_TRUE(doc.OnOpenDocument(path.string()));
        doc.SetPathName(path.string(), false);
    }
};

TEST_F(BriskDocEncoding, ThePaneShowsTheEncodingAndItsCommandsConvertAndReopen)
{
    Open("// \xBA\xBA\xD7\xD6\n");
    EXPECT_EQ(PaneText(doc), "GB18030");
    EXPECT_FALSE(Enabled(doc, ID_ENCODING_SAVE_GB18030));
    EXPECT_TRUE(Enabled(doc, ID_ENCODING_SAVE_UTF8));

    // Convert to UTF-8, save: the file is UTF-8; undo and the pane says GB18030 again.
    EXPECT_TRUE(doc.OnCommand(ID_ENCODING_SAVE_UTF8));
    EXPECT_EQ(PaneText(doc), "UTF-8");
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.OnSaveDocument(path.string()));
    EXPECT_EQ(ReadFile(path), "// 汉字\n");
    CPoint pt;
    doc.m_textBuffer.UndoGroup(pt);
    EXPECT_EQ(PaneText(doc), "GB18030");
    EXPECT_TRUE(doc.IsModified());

    // Reopening a modified document asks first; "no" keeps everything.
    site.prompts.Answer(IDNO);
    EXPECT_TRUE(doc.OnCommand(ID_ENCODING_REOPEN_GB18030));
    EXPECT_EQ(site.prompts.boxes.size(), 1u);
    EXPECT_EQ(PaneText(doc), "GB18030");
    EXPECT_TRUE(doc.IsModified());
    // "Yes" reads the file (now UTF-8 bytes, valid GB18030 too) as GB18030.
    EXPECT_TRUE(doc.OnCommand(ID_ENCODING_REOPEN_GB18030));
    EXPECT_EQ(site.prompts.boxes.size(), 2u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(PaneText(doc), "GB18030");
    EXPECT_EQ(doc.m_textBuffer.LineView(0), "// 姹夊瓧");
    EXPECT_TRUE(doc.OnCommand(ID_ENCODING_REOPEN_UTF8));
    EXPECT_EQ(PaneText(doc), "UTF-8");
    EXPECT_EQ(doc.m_textBuffer.LineView(0), "// 汉字");
}

TEST_F(BriskDocEncoding, WhatTheEncodingCannotHoldIsReportedAndNothingChanges)
{
    Open("int a; // \xFF\n");
    EXPECT_EQ(PaneText(doc), "字节");

    // Reopening as GB18030: the bytes are not valid in it.
    EXPECT_TRUE(doc.OnCommand(ID_ENCODING_REOPEN_GB18030));
    ASSERT_EQ(site.prompts.boxes.size(), 1u);
    EXPECT_NE(site.prompts.LastText().find("GB18030"), std::string::npos);
    EXPECT_EQ(PaneText(doc), "字节");

    // Converting: the stray byte is named with its line, and nothing changes.
    EXPECT_TRUE(doc.OnCommand(ID_ENCODING_SAVE_GB18030));
    ASSERT_EQ(site.prompts.boxes.size(), 2u);
    EXPECT_NE(site.prompts.LastText().find("第 1 行的字节 0xFF"), std::string::npos);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.m_textBuffer.HasUndo());

    // A stray byte typed into a GB18030 document stops the save before anything is written.
    Open("// \xBA\xBA\n");
    int nEndLine = 0, nEndChar = 0;
    ASSERT_TRUE(doc.m_textBuffer.EditInsert(nullptr, 0, 3, "\x80", nEndLine, nEndChar));
    EXPECT_FALSE(doc.OnSaveDocument(path.string()));
    EXPECT_NE(site.prompts.LastText().find("第 1 行的字节 0x80无法用 GB18030 编码保存"), std::string::npos);
    EXPECT_EQ(ReadFile(path), "// \xBA\xBA\n");
    EXPECT_TRUE(doc.IsModified());
}

} // namespace

namespace {

class DiskChangeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tarn-disk-XXXXXX";
        m_dir = mkdtemp(tmpl);
        m_path = m_dir + "/a.c";
        Write("one\ntwo\n");
        m_doc.SetSite(&m_site);
        ASSERT_TRUE(m_doc.OnOpenDocument(m_path));
        m_doc.SetPathName(m_path, false);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }
    void Write(const std::string& bytes) { std::ofstream(m_path, std::ios::binary | std::ios::trunc) << bytes; }
    std::string Read() const
    {
        std::ifstream in(m_path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Type(const char* text)
    {
        int nEndLine = 0, nEndChar = 0;
        m_doc.m_textBuffer.EditInsert(nullptr, 0, 0, text, nEndLine, nEndChar);
    }

    std::string m_dir, m_path;
    FakeSite m_site;
    CBriskDoc m_doc;
};

} // namespace

TEST_F(DiskChangeTest, ReloadsAChangedFileOrKeepsOursAsTheUserSays)
{
    struct SCase {
        const char* name;
        bool bModified;
        int nAnswer;
        const char* expectFirstLine;
        bool bExpectModified;
    } cases[] = {
        {"unmodified, reload", false, IDYES, "new", false},
        {"unmodified, keep", false, IDNO, "one", true},
        {"modified, load theirs", true, IDYES, "new", false},
        {"modified, keep ours", true, IDNO, "ours one", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write("one\ntwo\n");
        ASSERT_TRUE(m_doc.OnOpenDocument(m_path));
        if (c.bModified)
            Type("ours ");
        EXPECT_FALSE(m_doc.AskAboutDiskChange()) << "nothing changed yet";
        m_site.prompts.boxes.clear();

        Write("new file\n");
        m_site.prompts.Answer(c.nAnswer);
        EXPECT_EQ(m_doc.AskAboutDiskChange(), c.nAnswer == IDYES);
        ASSERT_EQ(m_site.prompts.boxes.size(), 1u);
        EXPECT_EQ(m_site.prompts.boxes[0].text.rfind("文件“a.c”已被其他程序修改。是否重新加载？", 0), 0u);
        EXPECT_EQ(m_site.prompts.boxes[0].text.find("未保存的修改") != std::string::npos, c.bModified);
        EXPECT_EQ(m_doc.m_textBuffer.LineView(0).substr(0, std::string_view(c.expectFirstLine).size()), c.expectFirstLine);
        EXPECT_EQ(m_doc.IsModified(), c.bExpectModified);
        // Asked once per change.
        EXPECT_FALSE(m_doc.AskAboutDiskChange());
        EXPECT_EQ(m_site.prompts.boxes.size(), 1u);
    }
}

TEST_F(DiskChangeTest, ADeletedFileMarksTheDocumentModifiedOnce)
{
    std::filesystem::remove(m_path);
    EXPECT_FALSE(m_doc.AskAboutDiskChange());
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_FALSE(m_doc.AskAboutDiskChange());
    EXPECT_EQ(m_site.prompts.boxes.size(), 1u);
    // Saving writes it back and ends the question.
    EXPECT_TRUE(m_doc.DoFileSave());
    EXPECT_EQ(Read(), "one\ntwo\n");
    EXPECT_FALSE(m_doc.IsModified());
}

// Keeping our text over another program's change is not leave to overwrite it: the next
// save asks, and the question about reloading is not asked again for that change.
TEST_F(DiskChangeTest, KeepingOurTextStillAsksBeforeASaveOverwritesTheirs)
{
    Type("ours ");
    Write("theirs\n");
    m_site.prompts.Answer(IDNO);
    EXPECT_FALSE(m_doc.AskAboutDiskChange());
    EXPECT_FALSE(m_doc.AskAboutDiskChange());
    EXPECT_EQ(m_site.prompts.boxes.size(), 1u);

    m_site.prompts.Answer(IDNO);
    EXPECT_FALSE(m_doc.DoFileSave());
    EXPECT_EQ(Read(), "theirs\n");
    EXPECT_NE(m_site.prompts.LastText().find("仍要用这里的文本覆盖它吗"), std::string::npos);
    m_site.prompts.Answer(IDYES);
    EXPECT_TRUE(m_doc.DoFileSave());
    EXPECT_EQ(Read(), "ours one\ntwo\n");
    EXPECT_FALSE(m_doc.AskAboutDiskChange());
    EXPECT_EQ(m_site.prompts.boxes.size(), 3u);
}

TEST_F(DiskChangeTest, SavingOverAChangedFileAsksFirst)
{
    Type("ours ");
    Write("theirs\n");
    m_site.prompts.Answer(IDNO);
    EXPECT_FALSE(m_doc.DoFileSave());
    EXPECT_EQ(Read(), "theirs\n");
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_NE(m_site.prompts.LastText().find("仍要用这里的文本覆盖它吗"), std::string::npos);

    m_site.prompts.Answer(IDYES);
    EXPECT_TRUE(m_doc.DoFileSave());
    EXPECT_EQ(Read(), "ours one\ntwo\n");
    // Our own save is not a change by another program.
    EXPECT_FALSE(m_doc.AskAboutDiskChange());
}

// Saving over a file of another user that we may not write replaces it with a file of ours:
// the question says that the owner will change, and 否 leaves the file as it was.
TEST(BriskDoc, SavingOverAFileOfAnotherUserAsksAndSaysTheOwnerChanges)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make files of another owner";
    char tmpl[] = "/tmp/tarn-owner-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    ::chmod(dir.c_str(), 0777);
    const std::string path = dir + "/root.c";
    WriteFile(path, "theirs\n");
    ::chmod(path.c_str(), 0644);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(100);
        FakeSite site;
        CBriskDoc doc;
        doc.SetSite(&site);
        int nEndLine = 0, nEndChar = 0;
        if (!doc.OnNewDocument() || !doc.m_textBuffer.EditInsert(nullptr, 0, 0, "ours", nEndLine, nEndChar))
            ::_exit(101);
        site.prompts.Answer(IDNO);
        if (doc.OnSaveDocument(path) || ReadFile(path) != "theirs\n" || site.prompts.boxes.size() != 1 ||
            site.prompts.LastText().find("所有者将变为你") == std::string::npos ||
            site.prompts.LastText().find("root") == std::string::npos)
            ::_exit(102);
        site.prompts.Answer(IDYES);
        ::_exit(doc.OnSaveDocument(path) && ReadFile(path) == "ours" ? 0 : 103);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    std::filesystem::remove_all(dir);
}
