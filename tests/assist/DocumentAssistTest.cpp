/*
 * Drives CDocumentAssist with hand-made check results, so no compiler or helper process is
 * started. A check begins with BeginCheck, whose number must be handed back to FinishCheck; an
 * edit or a crossed size limit in between makes that number worthless. Marks accepted by
 * FinishCheck live in the object, and OnEdit and OnTextSize then move or clear them. The last test
 * covers CAssistStatus, which remembers what it has already told the user.
 */
#include "assist/CDocumentAssist.h"

#include <gtest/gtest.h>

namespace {

SAssistMark Mark(int line, int begin, int end, EMarkSeverity severity, const char* text = "")
{
    SAssistMark mark;
    mark.line = line;
    mark.begin = begin;
    mark.end = end;
    mark.severity = severity;
    mark.explanation = text;
    return mark;
}

SLiveCheckResult Tcc(std::vector<SAssistMark> marks)
{
    SLiveCheckResult result;
    result.bRan = true;
    result.marks = std::move(marks);
    return result;
}

} // namespace

TEST(DocumentAssist, AChecksMarksAreTakenOnlyForTheTextItCopied)
{
    CDocumentAssist assist;
    const int stale = assist.BeginCheck();
    assist.OnEdit({2, 0, 2, 0, 2, 1});
    EXPECT_FALSE(assist.FinishCheck(stale, Tcc({Mark(2, 0, 5, EMarkSeverity::Error)}), {}));
    EXPECT_TRUE(assist.Marks().empty());

    const int fresh = assist.BeginCheck();
    EXPECT_TRUE(assist.FinishCheck(fresh,
                                   Tcc({Mark(2, 0, 5, EMarkSeverity::Error, "tcc"), Mark(4, 0, 3, EMarkSeverity::Error)}),
                                   {Mark(2, 1, 2, EMarkSeverity::Warning, "format"), Mark(6, 0, 2, EMarkSeverity::Warning)}));
    EXPECT_EQ(assist.Marks().size(), 3u) << "the format warning on an error's line is left out";
    EXPECT_EQ(assist.Summary(), "2 个错误，1 个警告");
    ASSERT_TRUE(assist.MarkAt(2, 3));
    EXPECT_EQ(assist.MarkAt(2, 3)->explanation, "tcc");
    EXPECT_FALSE(assist.MarkAt(3, 0));

    // Marks move with an edit until the next check.
    assist.OnEdit({0, 0, 0, 0, 1, 0});
    EXPECT_TRUE(assist.MarkAt(3, 3));
    EXPECT_FALSE(assist.MarkAt(2, 3));
}

TEST(DocumentAssist, PastTheSizeLimitTheLiveFeaturesSwitchOffWithOneNote)
{
    CDocumentAssist assist(1000);
    assist.OnTextSize(500);
    EXPECT_TRUE(assist.IsLive());
    EXPECT_EQ(assist.TakeNote(), "");
    // Puts a mark in place first, so that the empty list after the limit is crossed proves a
    // clearing.
    ASSERT_TRUE(assist.FinishCheck(assist.BeginCheck(), Tcc({Mark(0, 0, 1, EMarkSeverity::Error)}), {}));
    const int inFlight = assist.BeginCheck();
    assist.OnTextSize(1001);
    EXPECT_FALSE(assist.IsLive());
    EXPECT_TRUE(assist.Marks().empty());
    EXPECT_NE(assist.TakeNote().find("已关闭"), std::string::npos);
    EXPECT_EQ(assist.TakeNote(), "") << "said once";
    assist.OnTextSize(2000);
    EXPECT_EQ(assist.TakeNote(), "");
    EXPECT_FALSE(assist.FinishCheck(inFlight, Tcc({Mark(0, 0, 1, EMarkSeverity::Error)}), {}));
    // Past the limit even a check begun afterwards is refused, not just the one that was in
    // flight.
    EXPECT_FALSE(assist.FinishCheck(assist.BeginCheck(), Tcc({Mark(0, 0, 1, EMarkSeverity::Error)}), {}));
    assist.OnTextSize(900);
    EXPECT_TRUE(assist.IsLive());
    EXPECT_TRUE(assist.FinishCheck(assist.BeginCheck(), Tcc({}), {}));
}

TEST(DocumentAssist, AMissingHelperIsMentionedOnceQuietly)
{
    CAssistStatus status;
    // The two helpers are remembered separately: the formatter is still mentioned after the
    // language server has been.
    EXPECT_NE(status.OnHelperFailed(CAssistStatus::EHelper::LanguageServer).find("clangd"), std::string::npos);
    EXPECT_EQ(status.OnHelperFailed(CAssistStatus::EHelper::LanguageServer), "");
    EXPECT_NE(status.OnHelperFailed(CAssistStatus::EHelper::Formatter).find("clang-format"), std::string::npos);
    EXPECT_EQ(status.OnHelperFailed(CAssistStatus::EHelper::Formatter), "");
}
