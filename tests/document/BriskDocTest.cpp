// The C document: its buffer's changes reach the document's modified flag, and a save that
// fails tells the user and keeps the text and the flag.
#include "document/CBriskDoc.h"
#include "support/FakePromptService.h"

#include <gtest/gtest.h>

#include <filesystem>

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
