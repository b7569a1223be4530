/*
 * Checks the About box as built, its texts, pictures and default button, and that OK closes it as
 * accepted.
 */
#include "app/CAboutDlg.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

TEST(AboutBox, TextsPicturesAndTheDefaultOkButton)
{
    CAboutDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), Q("关于 Tarn C"));
    EXPECT_TRUE(dlg.isModal());
    EXPECT_EQ(dlg.ProductLine()->text(), Q("Tarn C，1.0版"));
    EXPECT_FALSE(dlg.CreditLine()->text().trimmed().isEmpty());
    EXPECT_TRUE(dlg.WebSiteLine()->text().startsWith(Q("官网")));
    // The heading takes two characters, so at least two more have to follow it.
    EXPECT_GT(dlg.WebSiteLine()->text().size(), 3);
    for (QLabel* label : {dlg.ProductLine(), dlg.CreditLine(), dlg.WebSiteLine()})
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_FALSE(dlg.IconLabel()->pixmap().isNull());
    EXPECT_FALSE(dlg.Picture()->pixmap().isNull());
    EXPECT_EQ(dlg.OkButton()->text(), Q("确定"));
    EXPECT_TRUE(dlg.OkButton()->isDefault());
}

TEST(AboutBox, OkClosesItAccepted)
{
    // No event loop runs between the click and the checks, so the box has to close within click()
    // itself.
    CAboutDlg dlg;
    dlg.show();
    dlg.OkButton()->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}
