// The printing commands of a document window reach the application's printer: Print and
// Print Preview open the toolkit's dialogs, page setup ours, and Print Setup's printer is
// the one Print uses.

#include "ShellFixture.h"

#include "platform/qt/CQtPrintService.h"

#include <QPrinter>
#include <QProcess>

namespace {

TEST_F(ShellTest, PrintCommandsOpenTheirDialogsAndPrintToTheSessionsPrinter)
{
    ASSERT_TRUE(Start());
    ASSERT_NE(ActiveDoc(), nullptr);
    Edit(*ActiveDoc(), "int printed_here;");
    QPrinter& printer = m_app->Printing().Printer();
    const QString pdf = QString::fromStdString(TempPath("out.pdf"));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);

    // The fixture's user accepts every dialog: the print dialog prints.
    ASSERT_TRUE(Run(ID_FILE_PRINT));
    ASSERT_EQ(m_dialogs.size(), 1u);
    QProcess reader;
    reader.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(reader.waitForFinished(30000));
    EXPECT_TRUE(reader.readAllStandardOutput().contains("int printed_here;"));

    const struct {
        UINT id;
        const char* dialog;
    } commands[] = {{ID_FILE_PRINT_PREVIEW, nullptr}, {ID_FILE_PAGE_SETUP, "页面设置"}, {ID_FILE_PRINT_SETUP, nullptr}};
    for (const auto& c : commands) {
        m_dialogs.clear();
        EXPECT_TRUE(Run(c.id)) << c.id;
        ASSERT_EQ(m_dialogs.size(), 1u) << c.id;
        if (c.dialog) {
            EXPECT_EQ(m_dialogs[0], c.dialog);
        }
    }
    EXPECT_TRUE(m_prompts.boxes.empty());
    // The same printer, still printing to the file chosen.
    EXPECT_EQ(m_app->Printing().Printer().outputFileName(), pdf);
}

} // namespace
