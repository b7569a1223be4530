/*
 * Applies every listed application look to the running application and a plain window, then checks
 * that its colours are readable and differ from those of the other looks. It also checks which
 * look stands in for an unknown id. The palette belongs to the whole application, so the fixture
 * puts the old one back after each test.
 */
#include "frame/CLookPalette.h"
#include "res/AppCommandIds.h"
#include "support/Contrast.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const std::vector<int> kLookIds{
    ID_VIEW_APPLOOK_WIN_2000,      ID_VIEW_APPLOOK_OFF_XP,         ID_VIEW_APPLOOK_WIN_XP,
    ID_VIEW_APPLOOK_OFF_2003,      ID_VIEW_APPLOOK_VS_2005,        ID_VIEW_APPLOOK_VS_2008,
    ID_VIEW_APPLOOK_OFF_2007_BLUE, ID_VIEW_APPLOOK_OFF_2007_BLACK, ID_VIEW_APPLOOK_OFF_2007_SILVER,
    ID_VIEW_APPLOOK_OFF_2007_AQUA, ID_VIEW_APPLOOK_WINDOWS_7};

// Restores the application's palette and style sheet the test changed.
struct Looks : ::testing::Test {
    // Copied while the fixture is built, before a test body can change the palette.
    QPalette saved = QApplication::palette();
    QWidget mainWindow;
    ~Looks() override
    {
        // Runs after a failed assertion too, so later tests start from the old palette.
        QApplication::setPalette(saved);
    }
    QApplication& App() { return *qApp; }
};

} // namespace

TEST_F(Looks, EveryLookAppliesItsOwnReadablePalette)
{
    std::vector<QPalette> palettes;
    for (int id : kLookIds) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(LookPalette::IsKnownLook(id));
        EXPECT_EQ(LookPalette::ApplyLookStyle(App(), &mainWindow, id), id);
        // Read back from the application, so the checks below see what was really installed.
        const QPalette p = QApplication::palette();
        EXPECT_EQ(p.color(QPalette::Window), LookPalette::PaletteFor(id).color(QPalette::Window));
        EXPECT_EQ(mainWindow.styleSheet(), LookPalette::StyleSheetFor(id));
        EXPECT_TRUE(mainWindow.styleSheet().contains(QStringLiteral("QMenuBar")));
        struct Pair { QPalette::ColorRole fg, bg; };
        // 4.5 is the contrast ratio that WCAG level AA asks of normal text.
        for (Pair pair : {Pair{QPalette::WindowText, QPalette::Window},
                          Pair{QPalette::Text, QPalette::Base},
                          Pair{QPalette::ButtonText, QPalette::Button},
                          Pair{QPalette::HighlightedText, QPalette::Highlight}})
            EXPECT_GE(Contrast(p.color(pair.fg), p.color(pair.bg)), 4.5)
                << "roles " << pair.fg << " on " << pair.bg;
        palettes.push_back(p);
    }
    // Each look looks different: no two share their window, selection and bar colours.
    for (size_t i = 0; i < kLookIds.size(); ++i)
        for (size_t k = i + 1; k < kLookIds.size(); ++k) {
            // Two looks may share one or two of these colours, but not all three. Index n fits
            // both lists, as the palettes were stored in the order of the ids.
            const auto key = [&](size_t n) {
                return std::tuple(palettes[n].color(QPalette::Window).rgb(),
                                  palettes[n].color(QPalette::Highlight).rgb(),
                                  palettes[n].color(QPalette::Button).rgb());
            };
            EXPECT_NE(key(i), key(k)) << kLookIds[i] << " and " << kLookIds[k];
            EXPECT_NE(LookPalette::StyleSheetFor(kLookIds[i]),
                      LookPalette::StyleSheetFor(kLookIds[k]));
        }
}

TEST_F(Looks, UnknownIdKeepsTheOffice2007VariantLastApplied)
{
    for (int unknown : {0, 211, 214, 220, -1}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(LookPalette::IsKnownLook(unknown));
        // Silver first, then a look outside the Office 2007 family: the unknown id must bring back
        // Silver, not the look applied last.
        LookPalette::ApplyLookStyle(App(), &mainWindow, ID_VIEW_APPLOOK_OFF_2007_SILVER);
        LookPalette::ApplyLookStyle(App(), &mainWindow, ID_VIEW_APPLOOK_WIN_2000);
        EXPECT_EQ(LookPalette::ApplyLookStyle(App(), &mainWindow, unknown),
                  ID_VIEW_APPLOOK_OFF_2007_SILVER);
        EXPECT_EQ(mainWindow.styleSheet(),
                  LookPalette::StyleSheetFor(ID_VIEW_APPLOOK_OFF_2007_SILVER));
    }
    // Applying another 2007 variant replaces the remembered one, and ResolveLook answers from that
    // memory.
    LookPalette::ApplyLookStyle(App(), &mainWindow, ID_VIEW_APPLOOK_OFF_2007_AQUA);
    EXPECT_EQ(LookPalette::ResolveLook(212), ID_VIEW_APPLOOK_OFF_2007_AQUA);
}
