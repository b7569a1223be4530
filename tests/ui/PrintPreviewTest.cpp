// The print preview draws a page only when it is looked at: opening it paginates and draws
// what is in sight, and its controls (pages, zoom, orientation, print) reach the pages.

#include "HostedView.h"

#include "editor/CCrystalTextView.h"
#include "platform/qt/CQtPreviewArea.h"
#include "platform/qt/CQtPreviewPages.h"
#include "platform/qt/CQtPrintPreviewDialog.h"
#include "platform/qt/CQtPrintService.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <set>

namespace {

// Counts the pages it is asked to print, and keeps the page count of its last job.
class CCountingView : public CHosted<CCrystalTextView> {
public:
    // Holds one entry for each OnPrint call, so a page drawn twice appears twice: size() is the
    // number of drawings and count(n) the drawings of page n.
    std::multiset<int> printed;
    int nJobs = 0;
    int nLastPageCount = 0;

    void OnPrint(CPrintDC& dc, CPrintInfo& info) override
    {
        printed.insert(int(info.m_nCurPage));
        CCrystalTextView::OnPrint(dc, info);
    }
    void OnEndPrinting(CPrintDC& dc, CPrintInfo& info) override
    {
        ++nJobs;
        // Copied before the base call, because ending the job may release the layout that the
        // count belongs to.
        nLastPageCount = m_nPageCount;
        CCrystalTextView::OnEndPrinting(dc, info);
    }
};

// Members are destroyed in reverse order: the printer goes first, then the view, then the buffer
// the view points to, so buf must stay declared before view.
class PrintPreviewTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CCrystalTextBuffer buf;
    CCountingView view;
    QPrinter printer{QPrinter::HighResolution};

    void SetUp() override
    {
        std::string text;
        for (int i = 0; i < 1600; ++i)
            text += "int value" + std::to_string(i) + " = " + std::to_string(i) + ";  // 第 " + std::to_string(i) + " 行\n";
        buf.StartEmpty();
        int l = 0, c = 0;
        buf.RawInsert(nullptr, 0, 0, WithCrLf(text), l, c);
        view.pBuffer = &buf;
        view.BindBuffer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("out.pdf"));
    }

    // The page count of a real print job on the printer as it is set.
    int PrintedPageCount()
    {
        // PrintView runs a whole job, during which OnEndPrinting stores the count returned below.
        // The job also fills view.printed, which is cleared so that a test counts only its own
        // drawings; nJobs keeps the extra job.
        EXPECT_TRUE(CQtPrintService::PrintView(view, printer));
        view.printed.clear();
        return view.nLastPageCount;
    }

    static int InkPixels(const QImage& image)
    {
        int n = 0;
        // qGray runs from 0 for black to 255 for white, so the limit of 224 leaves out the paper
        // and the faintest edges of smoothed glyphs. Each comparison adds 0 or 1, and an image
        // without pixels gives 0.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) < 224;
        return n;
    }
};

TEST_F(PrintPreviewTest, PagesAreCountedWithoutDrawingThemAndDrawnOnceAtEachSize)
{
    const int nPages = PrintedPageCount();
    ASSERT_GE(nPages, 14);

    CQtPreviewPages pages(view, printer);
    pages.SetPageSize(QSize(300, 424));
    EXPECT_EQ(pages.PageCount(), nPages);
    EXPECT_EQ(view.printed, std::multiset<int>{1}) << "only the first page is drawn to paginate";

    // Page 1 was already drawn by PageCount(), and the multiset checked below still holds a single
    // 1, so that drawing is reused here. The last page may carry only a few lines, hence its lower
    // limit.
    EXPECT_GT(InkPixels(pages.Page(1)), 100) << "the text lands on the sheet";
    EXPECT_GT(InkPixels(pages.Page(nPages)), 10);
    pages.Page(nPages);
    EXPECT_EQ(view.printed, (std::multiset<int>{1, nPages})) << "drawn pages are kept";
    // A number past the end must give an image without ink, not the last page again.
    EXPECT_EQ(InkPixels(pages.Page(nPages + 1)), 0);
    pages.SetPageSize(QSize(600, 848));
    EXPECT_EQ(pages.Page(nPages).size(), QSize(600, 848));
    EXPECT_EQ(view.printed.count(nPages), 2u) << "a new size draws again";

    // A new layout ends the job and paginates for the paper as it is now.
    const int nJobs = view.nJobs;
    // The preview's job stays open from PageCount() until Reset(), which is when OnEndPrinting
    // adds one to nJobs. The orientation is changed after that, so that the next PageCount()
    // paginates in landscape.
    pages.Reset();
    EXPECT_EQ(view.nJobs, nJobs + 1);
    printer.setPageOrientation(QPageLayout::Landscape);
    const int nLandscape = pages.PageCount();
    EXPECT_NE(nLandscape, nPages);
    // Ends the landscape job before the same view runs a real one on the same printer; both must
    // arrive at the same page count.
    pages.Reset();
    EXPECT_EQ(PrintedPageCount(), nLandscape);
}

TEST_F(PrintPreviewTest, AnEmptyDocumentAndOneHugeLineShowOnePage)
{
    int nInk[2] = {};
    // Pass 0 inserts nothing, pass 1 a single line of 1 << 20, that is 1048576, characters. The
    // line needs far more rows than a page has and still counts as one page. The pages object
    // lives for one pass, so it is gone before the buffer is refilled.
    for (int i : {0, 1}) {
        buf.StartEmpty();
        int l = 0, c = 0;
        buf.RawInsert(nullptr, 0, 0, std::string(i ? 1 << 20 : 0, 'x'), l, c);
        CQtPreviewPages pages(view, printer);
        pages.SetPageSize(QSize(300, 424));
        EXPECT_EQ(pages.PageCount(), 1) << i;
        nInk[i] = InkPixels(pages.Page(1));
    }
    EXPECT_GT(nInk[1], 10 * nInk[0]) << "the line fills the page; the empty one has only its footer";
}

TEST_F(PrintPreviewTest, TheWindowShowsPagesInSightAndItsControlsMoveZoomTurnAndPrint)
{
    CQtPrintService service;
    service.Printer().setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath("from-preview.pdf");
    service.Printer().setOutputFileName(pdf);

    int nPrintDialogs = 0;
    int nResult = -1;
    // This callback stands in for running a dialog and is entered twice: first with the preview,
    // then, from inside that call when ACT_PRINT is triggered, with the print dialog, which it
    // accepts.
    service.SetExec([&](QDialog& dialog) -> int {
        if (qobject_cast<QPrintDialog*>(&dialog)) {
            ++nPrintDialogs;
            return QDialog::Accepted;
        }
        auto* pPreview = dynamic_cast<CQtPrintPreviewDialog*>(&dialog);
        // EXPECT with an explicit return, because the ASSERT macros return nothing and cannot be
        // used in a function that returns int.
        EXPECT_NE(pPreview, nullptr);
        if (!pPreview)
            return QDialog::Rejected;
        CQtPrintPreviewDialog& preview = *pPreview;
        CQtPreviewArea& area = preview.Area();
        preview.show();
        // Lets the pending show, layout and paint events run; the checks on size and drawn pages
        // depend on them.
        QApplication::processEvents();

        // Shown: paginated, fitted to the width, and only what is in sight drawn.
        const int nPages = area.PageCount();
        EXPECT_GE(nPages, 14);
        EXPECT_EQ(preview.PageField()->text(), "1");
        EXPECT_LE(view.printed.size(), 2u);
        EXPECT_FALSE(preview.Action(CQtPrintPreviewDialog::ACT_PREVIOUS)->isEnabled());
        EXPECT_NEAR(area.PageRect(1).width(), area.viewport()->width() - 24, 2);

        // The rows form one walk, each starting where the one before ended: 1 to 2, to the last
        // page, one back, and to 1 again. Their order matters.
        const struct {
            CQtPrintPreviewDialog::EAction action;
            int nPage;
        } moves[] = {{CQtPrintPreviewDialog::ACT_NEXT, 2},  {CQtPrintPreviewDialog::ACT_LAST, nPages},
                     {CQtPrintPreviewDialog::ACT_PREVIOUS, nPages - 1}, {CQtPrintPreviewDialog::ACT_FIRST, 1}};
        for (const auto& m : moves) {
            preview.Action(m.action)->trigger();
            QApplication::processEvents();
            EXPECT_EQ(area.CurrentPage(), m.nPage) << m.action;
            EXPECT_EQ(preview.PageField()->text(), QString::number(m.nPage)) << m.action;
            // PageRect is measured from the top of the whole run of pages, so subtracting the
            // scroll value gives the place in the viewport.
            EXPECT_LE(area.PageRect(m.nPage).top() - area.verticalScrollBar()->value(), 12) << "the page is in sight";
        }
        EXPECT_FALSE(preview.Action(CQtPrintPreviewDialog::ACT_FIRST)->isEnabled());
        preview.PageField()->setText("7");
        QTest::keyClick(preview.PageField(), Qt::Key_Return);
        EXPECT_EQ(area.CurrentPage(), 7);
        // Scrolling by hand makes the page most in sight the current one.
        area.verticalScrollBar()->setValue(area.PageRect(12).top());
        EXPECT_EQ(preview.PageField()->text(), "12");
        // The size also counts pages drawn again, so this limits all the drawing since the preview
        // opened, jumps to both ends included.
        EXPECT_LE(view.printed.size(), 12u) << "pages passed over are not drawn";

        const double zoom = area.Zoom();
        preview.Action(CQtPrintPreviewDialog::ACT_ZOOM_IN)->trigger();
        EXPECT_NEAR(area.Zoom(), zoom * 1.25, 1e-9);
        EXPECT_FALSE(preview.Action(CQtPrintPreviewDialog::ACT_FIT_WIDTH)->isChecked());
        EXPECT_EQ(area.CurrentPage(), 12) << "zooming keeps the page";
        preview.ZoomBox()->setEditText("50%");
        QTest::keyClick(preview.ZoomBox()->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(preview.ZoomBox()->currentText(), "50%");
        // An angle delta of 120 is one notch of the wheel. One step multiplies the zoom by 1.25,
        // so 50% becomes 62.5%, which the box shows rounded as 63%.
        QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area.viewport(), &wheel);
        EXPECT_EQ(preview.ZoomBox()->currentText(), "63%") << "Ctrl and the wheel zoom";
        preview.Action(CQtPrintPreviewDialog::ACT_FIT_PAGE)->trigger();
        EXPECT_LE(area.PageRect(1).height(), area.viewport()->height());
        EXPECT_TRUE(preview.Action(CQtPrintPreviewDialog::ACT_FIT_PAGE)->isChecked());

        preview.Action(CQtPrintPreviewDialog::ACT_LANDSCAPE)->trigger();
        EXPECT_EQ(service.Printer().pageLayout().orientation(), QPageLayout::Landscape);
        EXPECT_NE(area.PageCount(), nPages);
        // Compared with the page count instead of a fixed value, since the turn to landscape
        // changes the count and may move the current page.
        EXPECT_EQ(preview.Action(CQtPrintPreviewDialog::ACT_LAST)->isEnabled(), area.PageCount() > area.CurrentPage());

        // Print asks with the print dialog, prints every page and closes the preview.
        view.printed.clear();
        // The trigger returns once the nested print dialog has been accepted and the job is done.
        // As view.printed was emptied just before, a count of 1 means the job itself printed that
        // page, once.
        preview.Action(CQtPrintPreviewDialog::ACT_PRINT)->trigger();
        for (int n = 1; n <= area.PageCount(); ++n)
            EXPECT_EQ(view.printed.count(n), 1u) << n;
        nResult = preview.result();
        return nResult;
    });
    // Everything in the callback above runs inside this call. The start values 0 and -1 would
    // remain if the callback never reached its end.
    service.OnFilePrintPreview(view);
    EXPECT_EQ(nPrintDialogs, 1);
    EXPECT_EQ(nResult, QDialog::Accepted);
    QProcess reader;
    reader.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(reader.waitForFinished(30000));
    // The footer in the file must name the same total that the view reported when its last job
    // ended.
    EXPECT_TRUE(reader.readAllStandardOutput().contains(QByteArray("Page 1/") + QByteArray::number(view.nLastPageCount)));
    EXPECT_EQ(view.nLastPageCount, int(view.printed.size()));
}

} // namespace
