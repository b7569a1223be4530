// Printing through the real Qt path: a generated document goes to a PDF file, which
// pdftotext reads back; the preview window shows the same pages; the print dialog's answer
// decides whether anything is printed.

#include "HostedView.h"
#include "support/FakePromptService.h"

#include "editor/CCrystalTextView.h"
#include "platform/qt/CQtPreviewArea.h"
#include "platform/qt/CQtPrintPreviewDialog.h"
#include "platform/qt/CQtPrintService.h"

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iconv.h>

namespace {

// GB2312's level-1 characters (rows 0xB0 to 0xD7), decoded by the C library's converter.
std::vector<std::string> Gb2312LevelOne()
{
    std::vector<std::string> chars;
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    EXPECT_NE(cd, iconv_t(-1));
    if (cd == iconv_t(-1))
        return chars;
    for (int row = 0xB0; row <= 0xD7; ++row) {
        for (int col = 0xA1; col <= 0xFE; ++col) {
            if (row == 0xD7 && col > 0xF9)
                break; // the level ends at D7F9
            char in[2] = {char(row), char(col)};
            char out[8] = {};
            char* pIn = in;
            char* pOut = out;
            std::size_t nIn = 2, nOut = sizeof out;
            EXPECT_NE(iconv(cd, &pIn, &nIn, &pOut, &nOut), std::size_t(-1)) << row << " " << col;
            chars.emplace_back(out, std::size_t(pOut - out));
        }
    }
    iconv_close(cd);
    return chars;
}

// Remembers the job's layout before the view releases it.
class CProbedView : public CHosted<CCrystalTextView> {
public:
    int nPages = 0;
    int nRowHeight = 0;
    int nCellWidth = 0;
    CRect rcTextArea;
    std::string jobName;

    std::string PrintJobName() const override { return jobName; }

    void OnEndPrinting(CPrintDC& dc, CPrintInfo& info) override
    {
        nPages = m_nPageCount;
        nRowHeight = m_nPrintRowHeight;
        nCellWidth = dc.GetTextExtent("X").cx;
        rcTextArea = m_rcTextArea;
        CCrystalTextView::OnEndPrinting(dc, info);
    }
};

class PrintToPdfTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    CCrystalTextBuffer buf;
    CProbedView view;

    void SetText(const std::string& text)
    {
        buf.StartEmpty();
        int l = 0, c = 0;
        buf.RawInsert(nullptr, 0, 0, WithCrLf(text), l, c);
        view.pBuffer = &buf;
        view.BindBuffer();
    }

    QString PdfPath(const char* name) const { return dir.filePath(name); }

    static void ToPdf(QPrinter& printer, const QString& path)
    {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
    }

    bool Print(const QString& path)
    {
        QPrinter printer(QPrinter::HighResolution);
        ToPdf(printer, path);
        return CQtPrintService::PrintView(view, printer);
    }

    // pdftotext's reading of some pages (0: all), or its bounding boxes.
    static QString PdfText(const QString& path, int nPage = 0, bool bBoxes = false)
    {
        QStringList args;
        if (nPage)
            args << "-f" << QString::number(nPage) << "-l" << QString::number(nPage);
        if (bBoxes)
            args << "-bbox";
        args << path << "-";
        QProcess p;
        p.start("pdftotext", args);
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // The top of the first word exactly like word, from pdftotext's bounding boxes.
    static double WordTop(const QString& boxes, const QString& word)
    {
        const QRegularExpression re("<word xMin=\"[0-9.]+\" yMin=\"([0-9.]+)\"[^>]*>" +
                                    QRegularExpression::escape(word) + "</word>");
        const auto m = re.match(boxes);
        EXPECT_TRUE(m.hasMatch()) << word.toStdString();
        return m.captured(1).toDouble();
    }
};

TEST_F(PrintToPdfTest, ThreePagesWithWrappedChineseEmptyAndTallLinesAllComeOut)
{
    // A probe job tells how many rows and cells a page holds with the fonts installed here.
    SetText("x");
    ASSERT_TRUE(Print(PdfPath("probe.pdf")));
    ASSERT_GT(view.nRowHeight, 0);
    const int nRows = (view.rcTextArea.bottom - view.rcTextArea.top) / view.nRowHeight;
    const int nCells = (view.rcTextArea.right - view.rcTextArea.left) / view.nCellWidth;
    ASSERT_GT(nRows, 10);
    ASSERT_GT(nCells, 40);

    // Words of eight characters: a wide line takes about three rows, the tall one more rows
    // than a page has.
    auto words = [](const char* stem, int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            char w[16];
            std::snprintf(w, sizeof w, "%s%04d ", stem, i);
            s += w;
        }
        return s;
    };
    const int nWideWords = nCells * 5 / 2 / 9;
    const int nTallWords = (nRows + 5) * nCells / 9;
    const std::string text = "first\n" + words("wide", nWideWords) + "\nbefore\n\nafter\n"
                             "// 中文注释：你好，世界\n" + words("tall", nTallWords) + "\nlast";
    SetText(text);
    const QString pdf = PdfPath("doc.pdf");
    ASSERT_TRUE(Print(pdf));
    EXPECT_EQ(view.nPages, 3);

    const QString all = PdfText(pdf);
    EXPECT_TRUE(all.contains("Page 1/3")) << all.left(300).toStdString();
    EXPECT_TRUE(all.contains("Page 3/3"));
    // The wide line is wrapped, not cut: every word is there, on rows of their own.
    for (int i = 0; i < nWideWords; ++i)
        EXPECT_TRUE(all.contains(QString("wide%1").arg(i, 4, 10, QChar('0')))) << i;
    const QString boxes = PdfText(pdf, 1, true);
    const double yFirst = WordTop(boxes, "first");
    const double yWide0 = WordTop(boxes, "wide0000");
    const double yWideLast = WordTop(boxes, QString("wide%1").arg(nWideWords - 1, 4, 10, QChar('0')));
    const double row = yWide0 - yFirst;
    EXPECT_GT(row, 0);
    EXPECT_GE(yWideLast - yWide0, 2 * row - 0.5);
    // The empty line keeps its row: "after" is two rows below "before".
    EXPECT_NEAR(WordTop(boxes, "after") - WordTop(boxes, "before"), 2 * row, 0.5);
    // Chinese comes out as Chinese. Each character sits in its two cells, so the reader
    // sees gaps between them; and where a glyph also serves a Kangxi radical the font's
    // reverse map may name that, which compatibility normalisation folds back.
    auto folded = [](QString s) { return s.normalized(QString::NormalizationForm_KC).remove(' '); };
    EXPECT_TRUE(folded(all).contains(folded(QString::fromUtf8("// 中文注释：你好，世界"))))
        << all.toStdString().substr(0, 2000);
    // The tall line has page 2 to itself (cut at its bottom); the line after it is on page 3.
    const QString page2 = PdfText(pdf, 2);
    EXPECT_TRUE(page2.contains("tall0000"));
    EXPECT_FALSE(page2.contains("last"));
    EXPECT_FALSE(PdfText(pdf, 1).contains("tall0000"));
    EXPECT_TRUE(PdfText(pdf, 3).contains("last"));
}

// Glyphs that a face shares between an ideograph and a radical (人 and U+2F08, 车 and
// U+2ECB) read as the ideograph printed. Left out: after a run of code that holds spaces
// (`s = "`), a reader may still see a gap before the first Chinese character.
TEST_F(PrintToPdfTest, TheTextLayerHoldsExactlyTheChineseOfTheDocument)
{
    const std::vector<std::string> chars = Gb2312LevelOne();
    ASSERT_EQ(chars.size(), 3755u);
    // Lines that mix Chinese with code: inside strings, in comments, next to punctuation.
    std::vector<std::string> lines = {"/* 人入日生高大小山水火 */", "/* 打印测试 */", "int 中 = 0;"};
    // What must read back exactly; a reader may still see a gap between an opening quote
    // and the first Chinese character, which these leave out.
    std::vector<std::string> exact(lines);
    for (std::size_t i = 0; i < chars.size(); i += 10) {
        std::string run;
        for (std::size_t j = i; j < chars.size() && j < i + 10; ++j)
            run += chars[j];
        lines.push_back("s[" + std::to_string(i / 10) + "] = \"" + run + "\"; /*" + run + "*/");
        exact.push_back(run + "\"; /*" + run + "*/");
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    SetText(text);
    const QString pdf = PdfPath("gb2312.pdf");
    ASSERT_TRUE(Print(pdf));
    // pdftotext, without options, gives each line back as it was written: no look-alike
    // characters, no spaces between characters.
    // A page's first line follows the form feed that ends the page before.
    const QStringList read = PdfText(pdf).remove(QLatin1Char('\f')).split(QLatin1Char('\n'));
    int nMissing = 0;
    for (std::size_t k = 0; k < exact.size(); ++k) {
        const QString wanted = QString::fromStdString(exact[k]);
        // A table line is known by its index, which the reader gives back as it is.
        const QString start = QString::fromStdString(lines[k].substr(0, lines[k].find(' ')));
        QString got;
        for (const QString& r : read)
            if (r == wanted || (r.startsWith(QLatin1String("s[")) && r.startsWith(start)))
                got = r;
        const bool bFound = got == wanted || (got.startsWith(QLatin1String("s[")) && got.endsWith(wanted));
        if (!bFound && ++nMissing <= 5)
            ADD_FAILURE() << "wrote: " << lines[k] << "\nread:  " << got.toStdString();
    }
    EXPECT_EQ(nMissing, 0);
}

TEST_F(PrintToPdfTest, ThePrintDialogDecidesAndThePreviewShowsThePages)
{
    SetText("int main(void)\n{\n\treturn 0;\n}");
    CQtPrintService service;
    const QString pdf = PdfPath("dialog.pdf");
    ToPdf(service.Printer(), pdf);
    // Cancelled: nothing is printed.
    int nDialogs = 0;
    service.SetExec([&](QDialog&) { ++nDialogs; return int(QDialog::Rejected); });
    service.OnFilePrint(view, true);
    EXPECT_EQ(nDialogs, 1);
    EXPECT_FALSE(QFile::exists(pdf));
    // Accepted with the PDF file chosen: the file is written. The job carries the
    // document's name, from which the dialog proposes a file name (hello.pdf).
    view.jobName = "hello.c";
    QString jobName;
    service.SetExec([&](QDialog&) {
        jobName = service.Printer().docName();
        return int(QDialog::Accepted);
    });
    service.OnFilePrint(view, true);
    EXPECT_TRUE(PdfText(pdf).contains("return 0;"));
    EXPECT_EQ(jobName, QStringLiteral("hello.c"));

    // The preview lays the pages out when it is shown.
    int nPreviewPages = -1;
    service.SetExec([&](QDialog& dialog) {
        dialog.show();
        QApplication::processEvents();
        if (auto* preview = dynamic_cast<CQtPrintPreviewDialog*>(&dialog))
            nPreviewPages = preview->Area().PageCount();
        dialog.reject();
        return int(QDialog::Rejected);
    });
    service.OnFilePrintPreview(view);
    EXPECT_EQ(nPreviewPages, 1);
    EXPECT_EQ(view.nPages, 1);
}

TEST_F(PrintToPdfTest, PrintingWithoutADialogToNoPrinterIsToldNotHung)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    SetText("x");
    CQtPrintService service;
    FakePromptService prompts;
    service.SetPrompts(&prompts, "Tarn C");
    service.SetExec([](QDialog&) -> int { ADD_FAILURE() << "no dialog is shown"; return QDialog::Rejected; });
    service.OnFilePrint(view, false);
    ASSERT_EQ(prompts.boxes.size(), 1u);
    EXPECT_EQ(view.nPages, 0) << "nothing was printed";
}

} // namespace
