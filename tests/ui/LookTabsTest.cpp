// How the document tabs look in each application look: the active tab stands out and the
// document menu's arrow can be seen.
#include "ShellFixture.h"

#include "frame/CCustomizeDialog.h"
#include "res/ResourceIds.h"
#include "support/Contrast.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const UINT kLooks[] = {ID_VIEW_APPLOOK_WIN_2000,       ID_VIEW_APPLOOK_OFF_XP,          ID_VIEW_APPLOOK_WIN_XP,
                       ID_VIEW_APPLOOK_OFF_2003,       ID_VIEW_APPLOOK_VS_2005,         ID_VIEW_APPLOOK_VS_2008,
                       ID_VIEW_APPLOOK_OFF_2007_BLUE,  ID_VIEW_APPLOOK_OFF_2007_BLACK,  ID_VIEW_APPLOOK_OFF_2007_SILVER,
                       ID_VIEW_APPLOOK_OFF_2007_AQUA,  ID_VIEW_APPLOOK_WINDOWS_7};

// The colour most pixels of the rectangle have: a tab's background, not its text.
QColor CommonColor(const QImage& image, const QRect& rect)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y)];
    const auto most = std::max_element(counts.begin(), counts.end(),
                                       [](const auto& a, const auto& b) { return a.second < b.second; });
    return most == counts.end() ? QColor() : QColor(most->first);
}

double Distance(const QColor& a, const QColor& b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

} // namespace

TEST_F(ShellTest, EveryLookShowsTheActiveTabAndTheDocumentMenuArrow)
{
    ASSERT_TRUE(Start());
    Run(ID_FILE_NEW);
    Frame().show();
    auto* tabs = Frame().MdiArea()->findChild<QTabBar*>();
    QToolButton* arrow = Frame().DocumentMenuButton();
    for (UINT look : kLooks) {
        SCOPED_TRACE(look);
        Frame().ApplyLook(look);
        QApplication::processEvents();
        ASSERT_EQ(tabs->count(), 2);
        const QImage bar = tabs->grab().toImage();
        const int active = tabs->currentIndex();
        const QColor on = CommonColor(bar, tabs->tabRect(active).adjusted(2, 2, -2, -2));
        const QColor off = CommonColor(bar, tabs->tabRect(1 - active).adjusted(2, 2, -2, -2));
        EXPECT_GE(Distance(on, off), 24.0) << on.name().toStdString() << " " << off.name().toStdString();

        // The arrow's darkest or lightest pixel against what it is drawn on.
        const QImage button = Frame().MdiArea()->grab(arrow->geometry()).toImage();
        const QColor ground = button.pixelColor(0, 0);
        double best = 1;
        for (int y = 0; y < button.height(); ++y)
            for (int x = 0; x < button.width(); ++x)
                best = std::max(best, Contrast(button.pixelColor(x, y), ground));
        EXPECT_GE(best, 3.0) << "on " << ground.name().toStdString();
    }
}

// The customisation dialog's pages are readable in every look: the text of its options
// stands out from what it is drawn on.
TEST_F(ShellTest, EveryLookKeepsTheCustomizationPagesReadable)
{
    ASSERT_TRUE(Start());
    Frame().show();
    for (UINT look : kLooks) {
        SCOPED_TRACE(look);
        Frame().ApplyLook(look);
        CCustomizeDialog dialog(Frame());
        dialog.show();
        dialog.findChild<QTabWidget*>()->setCurrentIndex(2); // the options
        QApplication::processEvents();
        QCheckBox* option = dialog.FullMenusOption();
        // Right of the box: the words and their ground.
        const QImage words = option->window()->grab(QRect(option->mapTo(option->window(), QPoint(24, 0)),
                                                           QSize(option->width() - 24, option->height())))
                                 .toImage();
        const QColor ground = CommonColor(words, words.rect());
        double best = 1;
        for (int y = 0; y < words.height(); ++y)
            for (int x = 0; x < words.width(); ++x)
                best = std::max(best, Contrast(words.pixelColor(x, y), ground));
        EXPECT_GE(best, 4.5) << "on " << ground.name().toStdString();
    }
}
