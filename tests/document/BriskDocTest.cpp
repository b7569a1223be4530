// The C document: its buffer's changes reach the document's modified flag, and a save that
// fails tells the user and keeps the text and the flag.
#include "document/CBriskDoc.h"
#include "support/FakePromptService.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stdlib.h>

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
