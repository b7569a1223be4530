// Printing a view: pagination with word wrap, page bands, margins from the profile, the
// job's lifetime, and the page-setup dialog, on a fake printer context with fixed cells.

#include "FakePrintDC.h"
#include "ViewTestSupport.h"
#include "support/FakeDialogRunner.h"
#include "support/FakePromptService.h"

#include "editor/CPageSetupDlg.h"
#include "platform/CProfile.h"

#include <map>

namespace {

// A 400 x 600 page: with the 10 mm margins (100 units) and the footer band (30 units) the
// text area is 20 cells wide and 370 units high, room for 18 rows.
const CRect kPage(0, 0, 400, 600);

class PrintTest : public ViewTest {
protected:
    CMemoryProfile profile;
    FakePromptService prompts;
    FakeDialogRunner dialogs;
    CFakePrintDC dc;

    void OpenText(std::string_view text)
    {
        Open(text);
        view.SetServices({&profile, &prompts, &dialogs});
    }

    // The platform's print loop: every page until the view says there is no more. Returns
    // the rows drawn on each page (footer included).
    std::vector<std::vector<CFakePrintDC::SDrawn>> PrintAll(CRect rcPage = kPage)
    {
        CPrintInfo info;
        info.m_rectDraw = rcPage;
        view.OnBeginPrinting(dc, info);
        std::vector<std::vector<CFakePrintDC::SDrawn>> pages;
        for (unsigned nPage = 1; nPage < 1000; ++nPage) {
            info.m_nCurPage = nPage;
            view.OnPrepareDC(&dc, &info);
            if (!info.m_bContinuePrinting)
                break;
            dc.drawn.clear();
            view.OnPrint(dc, info);
            pages.push_back(dc.drawn);
        }
        view.OnEndPrinting(dc, info);
        return pages;
    }

    // The first line of each page, as the layout found them.
    std::vector<int> PageStarts(CRect rcPage = kPage)
    {
        CPrintInfo info;
        info.m_rectDraw = rcPage;
        view.OnPrint(dc, info);
        std::vector<int> starts = view.m_pnPageStarts;
        EXPECT_EQ(view.m_nPageCount, int(starts.size()));
        view.OnEndPrinting(dc, info);
        return starts;
    }
};

std::string Lines(int n, std::string_view line)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? "\n" : "") + std::string(line);
    return text;
}

TEST_F(PrintTest, OneLinePrintsOnePageWithTheFooterCentredOnTheBottomMargin)
{
    OpenText("int main;");
    const auto pages = PrintAll();
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].size(), 2u);
    EXPECT_EQ(pages[0][0].text, "Page 1/1");
    // The band below the text area ends on the bottom margin; the footer sits at its bottom.
    EXPECT_EQ(pages[0][0].y, 500 - 20);
    EXPECT_EQ(pages[0][0].x, 100 + (200 - 8 * 10) / 2);
    EXPECT_EQ(pages[0][1].text, "int main;");
    EXPECT_EQ(pages[0][1].x, 100);
    EXPECT_EQ(pages[0][1].y, 100);
}

TEST_F(PrintTest, PagesCountTheRowsEachLineReallyTakes)
{
    const std::string wide = "this line is much too wide for one row of print";  // 3 rows
    const std::string tall(25 * 20, 'x');                               // 25 rows: taller than a page
    const struct {
        const char* name;
        std::string text;
        std::vector<int> starts;
    } cases[] = {
        {"18 rows fill a page", Lines(18, "x"), {0}},
        {"40 lines", Lines(40, "x"), {0, 18, 36}},
        {"a wrapped line counts its rows", Lines(16, "x") + "\n" + wide, {0, 16}},
        {"it fits when the rows do", Lines(15, "x") + "\n" + wide, {0}},
        {"empty lines take a row", Lines(18, "") + "\nx", {0, 18}},
        {"a line taller than the page gets its own", "a\n" + tall + "\nb", {0, 1, 2}},
        {"an empty text is one page", "", {0}},
        {"one line of a megabyte is one page", std::string(1 << 20, 'x'), {0}},
    };
    for (const auto& c : cases) {
        OpenText(c.text);
        EXPECT_EQ(PageStarts(), c.starts) << c.name;
    }
}

TEST_F(PrintTest, PrintedLinesWrapExpandTabsAndTheFooterCountsThePages)
{
    OpenText(Lines(18, "x") + "\n\tint value = compute(first, second);\n");
    const auto pages = PrintAll();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0][0].text, "Page 1/2");
    EXPECT_EQ(pages[1][0].text, "Page 2/2");
    std::vector<std::string> rows;
    for (std::size_t i = 1; i < pages[1].size(); ++i)
        rows.push_back(pages[1][i].text);
    EXPECT_EQ(rows, (std::vector<std::string>{"    int value =", "compute(first,", "second);"}));
    EXPECT_EQ(pages[1][3].y, 100 + 2 * 20);
}

TEST_F(PrintTest, MarginsComeFromTheProfileAndBadOnesGiveAClearLayout)
{
    const struct {
        const char* name;
        std::map<std::string, std::string> values;  // entries of CrystalEdit\PageSetup
        CRect area;
    } cases[] = {
        {"defaults", {}, CRect(100, 100, 300, 470)},
        {"zero margins", {{"LeftMargin", "0"}, {"TopMargin", "0"}, {"RightMargin", "0"}, {"BottomMargin", "0"}},
         CRect(0, 0, 400, 570)},
        {"in hundredths of a millimetre", {{"LeftMargin", "2500"}, {"TopMargin", "500"}}, CRect(250, 50, 300, 470)},
        {"negative is none", {{"LeftMargin", "-700"}}, CRect(0, 100, 300, 470)},
        {"not a number is the default", {{"LeftMargin", "wide"}}, CRect(100, 100, 300, 470)},
        // Margins wider than the paper would leave nothing to print on: the usual ones.
        {"larger than the page", {{"LeftMargin", "90000"}}, CRect(100, 100, 300, 470)},
        {"taller than the page", {{"TopMargin", "60000"}}, CRect(100, 100, 300, 470)},
    };
    for (const auto& c : cases) {
        profile = CMemoryProfile();
        for (const auto& [entry, value] : c.values)
            profile.WriteProfileString(kPageSetupSection, entry, value);
        OpenText("x");
        CPrintInfo info;
        info.m_rectDraw = kPage;
        view.PaginateForPrint(dc, info);
        EXPECT_EQ(view.m_rcTextArea, c.area) << c.name;
        view.OnEndPrinting(dc, info);
    }
    // Paper too small even for the usual margins is printed without any.
    OpenText("x");
    CPrintInfo info;
    info.m_rectDraw = CRect(0, 0, 150, 150);
    view.PaginateForPrint(dc, info);
    EXPECT_EQ(view.m_rcTextArea, CRect(0, 0, 150, 120));
}

TEST_F(PrintTest, AReversedDrawingRectangleIsNormalisedAndTheHeaderBandTakesItsRoom)
{
    OpenText("x");
    view.m_bHeaderOn = true;
    CPrintInfo info;
    info.m_rectDraw = CRect(400, 600, 0, 0);
    view.PaginateForPrint(dc, info);
    EXPECT_EQ(view.m_rcPageRect, kPage);
    EXPECT_EQ(view.m_rcTextArea, CRect(100, 130, 300, 470));
    // The text view's header is empty: nothing is drawn in its band.
    dc.drawn.clear();
    view.OnPrint(dc, info);
    EXPECT_EQ(dc.drawn.size(), 2u);
    view.ResetViewState();
    EXPECT_FALSE(view.m_bHeaderOn);
    EXPECT_TRUE(view.m_bFooterOn);
}

TEST_F(PrintTest, EachJobPaginatesAfreshAndReleasesEverythingAtItsEnd)
{
    OpenText(Lines(18, "x"));
    CPrintInfo info;
    info.m_rectDraw = kPage;
    // Before a layout exists, the first page is always asked for.
    view.OnPrepareDC(&dc, &info);
    EXPECT_TRUE(info.m_bContinuePrinting);
    EXPECT_EQ(PrintAll().size(), 1u);
    EXPECT_TRUE(view.m_pnPageStarts.empty());
    EXPECT_EQ(view.m_pPrinterFont, nullptr);
    EXPECT_EQ(view.m_nPageCount, 0);
    EXPECT_EQ(view.m_nPrintRowHeight, 0);

    Insert(CPoint(1, 17), "\ny\nz");
    const auto pages = PrintAll();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1][0].text, "Page 2/2");

    // A page past the end of a layout prints nothing and ends the job.
    view.OnPrint(dc, info);
    info.m_nCurPage = 3;
    dc.drawn.clear();
    view.OnPrint(dc, info);
    EXPECT_TRUE(dc.drawn.empty());
    view.OnPrepareDC(&dc, &info);
    EXPECT_FALSE(info.m_bContinuePrinting);
    view.OnEndPrinting(dc, info);
}

TEST_F(PrintTest, ThePrinterFontIsHalfTheScreenTextsPhysicalSize)
{
    OpenText("x");
    CPrintInfo info;
    // The view's default font is as tall as its rows: 16 screen pixels at 96 per inch is
    // 1/6 inch; half of that at 254 units per inch is 21 units.
    view.OnBeginPrinting(dc, info);
    ASSERT_NE(view.m_pPrinterFont, nullptr);
    EXPECT_EQ(view.m_pPrinterFont->lfHeight, 21);
    EXPECT_EQ(dc.pSelected, view.m_pPrinterFont.get());
    view.OnEndPrinting(dc, info);

    SLogFont lf = view.TextFont();
    lf.lfHeight = 48;
    view.SetTextFont(lf);
    dc.nScreenDpi = 127;
    view.OnBeginPrinting(dc, info);
    EXPECT_EQ(view.m_pPrinterFont->lfHeight, 48);
    view.OnEndPrinting(dc, info);

    // A font the printer cannot make leaves its default font in place; printing goes on.
    dc.bFontFails = true;
    view.OnBeginPrinting(dc, info);
    EXPECT_EQ(view.m_pPrinterFont, nullptr);
    EXPECT_EQ(PrintAll().size(), 1u);
}

TEST_F(PrintTest, PageSetupShowsTheStoredMarginsInMillimetresAndStoresThemOnOk)
{
    OpenText("x");
    profile.WriteProfileInt(kPageSetupSection, "LeftMargin", 1250);
    profile.WriteProfileInt(kPageSetupSection, "BottomMargin", 0);
    FakeDialogControls shown;
    dialogs.script = [&](FakeDialogUser& user) {
        shown = user.c;
        user.Type(IDC_MARGIN_RIGHT, "7.5");
        user.Type(IDC_MARGIN_TOP, " 20 ");
        user.Press(IDOK);
    };
    EXPECT_TRUE(view.OnCommand(ID_FILE_PAGE_SETUP));
    EXPECT_EQ(shown.texts, (std::map<int, std::string>{{IDC_MARGIN_LEFT, "12.5"}, {IDC_MARGIN_TOP, "10"},
                                                        {IDC_MARGIN_RIGHT, "10"}, {IDC_MARGIN_BOTTOM, "0"}}));
    EXPECT_EQ(ReadPageMargins(&profile), (SPageMargins{1250, 2000, 750, 0}));

    // Cancel stores nothing; a value that is no margin is told and keeps the dialog open.
    for (const char* typed : {"-3", "abc", "", "2000", "1.2.3"}) {
        dialogs.script = [&](FakeDialogUser& user) {
            user.Type(IDC_MARGIN_LEFT, typed);
            EXPECT_TRUE(user.Press(IDOK));
            EXPECT_TRUE(user.Open()) << typed;
        };
        prompts.boxes.clear();
        view.OnCommand(ID_FILE_PAGE_SETUP);
        EXPECT_EQ(prompts.boxes.size(), 1u) << typed;
        EXPECT_EQ(ReadPageMargins(&profile), (SPageMargins{1250, 2000, 750, 0})) << typed;
    }
}

} // namespace
