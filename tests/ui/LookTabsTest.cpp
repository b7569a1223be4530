// How the document tabs look in each application look: the active tab stands out and the
// document menu's arrow can be seen.
#include "ShellFixture.h"

#include "res/ResourceIds.h"

#include <QApplication>
#include <QImage>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

const UINT kLooks[] = {205, 206, 207, 208, 209, 210, 215, 216, 217, 218, 219};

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

double Luminance(const QColor& c)
{
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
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
