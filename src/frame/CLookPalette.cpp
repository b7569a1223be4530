#include "frame/CLookPalette.h"

#include "res/AppCommandIds.h"

#include <QApplication>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QWidget>

#include <algorithm>
#include <array>

namespace {

// Fusion, except that a menu item of an exclusive group shows a round mark instead of a tick,
// as a radio-marked command should; style sheets draw menu marks through this primitive.
class CLookStyle : public QProxyStyle {
public:
    CLookStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p,
                       const QWidget* w) const override
    {
        const auto* mi = qstyleoption_cast<const QStyleOptionMenuItem*>(opt);
        if (pe != PE_IndicatorMenuCheckMark || !mi
            || mi->checkType != QStyleOptionMenuItem::Exclusive) {
            QProxyStyle::drawPrimitive(pe, opt, p, w);
            return;
        }
        if (!mi->checked)
            return;
        const QRectF r = opt->rect;
        const qreal d = std::min(r.width(), r.height()) * 0.4;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(opt->palette.color((mi->state & State_Selected) ? QPalette::HighlightedText
                                                                       : QPalette::Text));
        p->drawEllipse(QRectF(r.center().x() - d / 2, r.center().y() - d / 2, d, d));
        p->restore();
    }
};

// The colours of one look. Bars are drawn as a vertical gradient from barTop to barBottom.
struct SLookColors {
    int id;
    const char* window;      // dialogs, pane backgrounds
    const char* base;        // lists, fields
    const char* text;        // text on window and base
    const char* button;
    const char* highlight;   // selection in lists
    const char* highlightText;
    const char* barTop;
    const char* barBottom;
    const char* barText;
    const char* menu;        // drop-down menus
    const char* menuText;
    const char* hot;         // menu item / tab under the mouse or selected
    const char* hotText;
    const char* hotBorder;
    const char* title;       // dock pane title
    const char* titleText;
    const char* tabActive;
    const char* mdi;         // the empty document area
};

constexpr std::array<SLookColors, 11> kLooks{{
    // Windows 2000: the classic grey with navy selection; the active tab white, as grey
    // like the others it could not be told apart.
    {ID_VIEW_APPLOOK_WIN_2000, "#d4d0c8", "#ffffff", "#000000", "#d4d0c8", "#0a246a", "#ffffff",
     "#d4d0c8", "#d4d0c8", "#000000", "#d4d0c8", "#000000", "#0a246a", "#ffffff", "#0a246a",
     "#0a246a", "#ffffff", "#ffffff", "#808080"},
    // Office XP: near-white bars, lavender hover with a navy frame.
    {ID_VIEW_APPLOOK_OFF_XP, "#f0eee8", "#ffffff", "#000000", "#efede6", "#b6bdd2", "#000000",
     "#fbfaf8", "#e8e5dc", "#000000", "#fcfcf9", "#000000", "#b6bdd2", "#000000", "#0a246a",
     "#d6d3ce", "#000000", "#fcfcf9", "#8c8c8c"},
    // Windows XP: beige with the strong royal-blue selection.
    {ID_VIEW_APPLOOK_WIN_XP, "#ece9d8", "#ffffff", "#000000", "#f4f3ee", "#316ac5", "#ffffff",
     "#f7f6f0", "#e3e0cf", "#000000", "#ffffff", "#000000", "#316ac5", "#ffffff", "#1c4f9c",
     "#3b76d8", "#ffffff", "#fcfcfe", "#7a96df"},
    // Office 2003: soft blue bars, orange highlight.
    {ID_VIEW_APPLOOK_OFF_2003, "#dbe8fb", "#ffffff", "#000000", "#e3effd", "#ffd891", "#000000",
     "#e3effd", "#9ebef5", "#000000", "#f6f6f6", "#000000", "#ffeec2", "#000000", "#000080",
     "#7a9ee7", "#ffffff", "#ffffff", "#6f8fc9"},
    // Visual Studio 2005: warm grey gradient bars, pale blue hover.
    {ID_VIEW_APPLOOK_VS_2005, "#ece9d8", "#ffffff", "#000000", "#f5f4ee", "#c1d2ee", "#000000",
     "#fafaf7", "#d8d3c1", "#000000", "#fcfcf9", "#000000", "#c1d2ee", "#000000", "#316ac5",
     "#b9b6a8", "#000000", "#ffffff", "#a9a493"},
    // Visual Studio 2008: cool blue-grey with light gradients.
    {ID_VIEW_APPLOOK_VS_2008, "#e9ecf2", "#ffffff", "#000000", "#f3f5f9", "#c4d3ea", "#000000",
     "#fafbfd", "#c4cbdb", "#000000", "#f6f7fa", "#000000", "#c4d3ea", "#000000", "#3e6db5",
     "#5a78a8", "#ffffff", "#ffffff", "#9aa6bb"},
    // Office 2007 blue.
    {ID_VIEW_APPLOOK_OFF_2007_BLUE, "#d5e4f7", "#ffffff", "#15428b", "#e4eefb", "#ffd57a",
     "#000000", "#e3efff", "#afd2ff", "#15428b", "#fafafa", "#000000", "#ffe694", "#000000",
     "#dbab3d", "#afd2ff", "#15428b", "#ffffff", "#6591cd"},
    // Office 2007 black: dark bars with light text.
    {ID_VIEW_APPLOOK_OFF_2007_BLACK, "#3b3b3b", "#f2f2f2", "#f0f0f0", "#505050", "#ffc75a",
     "#000000", "#5a5a5a", "#2b2b2b", "#ffffff", "#f5f5f5", "#000000", "#ffc75a", "#000000",
     "#c58b16", "#1e1e1e", "#ffffff", "#f2f2f2", "#1a1a1a"},
    // Office 2007 silver.
    {ID_VIEW_APPLOOK_OFF_2007_SILVER, "#e3e6eb", "#ffffff", "#2e2e2e", "#eef0f3", "#ffdf8c",
     "#000000", "#f7f8fa", "#c8cdd6", "#2e2e2e", "#fafafa", "#000000", "#ffe694", "#000000",
     "#d8a93b", "#b9bfc9", "#000000", "#ffffff", "#9aa0aa"},
    // Office 2007 aqua.
    {ID_VIEW_APPLOOK_OFF_2007_AQUA, "#d4e6eb", "#ffffff", "#1e4450", "#e2eff2", "#ffd884",
     "#000000", "#e6f2f5", "#9ec8d4", "#1e4450", "#fafafa", "#000000", "#ffe694", "#000000",
     "#d7a940", "#86b7c6", "#102f38", "#ffffff", "#5f9aab"},
    // Windows 7: light grey with the soft blue selection.
    {ID_VIEW_APPLOOK_WINDOWS_7, "#f0f0f0", "#ffffff", "#000000", "#f5f5f5", "#cce8ff", "#000000",
     "#fbfcfe", "#dbe5f1", "#000000", "#f5f5f5", "#000000", "#d5e8fb", "#000000", "#7da2ce",
     "#dbe5f1", "#1e395b", "#ffffff", "#abb9ca"},
}};

// The Office 2007 variant last applied: an unknown look id means "Office 2007 as it was".
int g_lastOffice2007 = ID_VIEW_APPLOOK_OFF_2007_BLUE;

const SLookColors& ColorsFor(int lookId)
{
    const int id = LookPalette::ResolveLook(lookId);
    for (const SLookColors& look : kLooks)
        if (look.id == id)
            return look;
    return kLooks[6];
}

QColor C(const char* name) { return QColor(QString::fromLatin1(name)); }

} // namespace

namespace LookPalette {

bool IsKnownLook(int lookId)
{
    for (const SLookColors& look : kLooks)
        if (look.id == lookId)
            return true;
    return false;
}

int ResolveLook(int lookId) { return IsKnownLook(lookId) ? lookId : g_lastOffice2007; }

QPalette PaletteFor(int lookId)
{
    const SLookColors& c = ColorsFor(lookId);
    QPalette p(C(c.button), C(c.window));
    p.setColor(QPalette::WindowText, C(c.text));
    // Text in lists and fields: the look's text colour where it reads on the base.
    const bool lightBase = C(c.base).lightness() >= 128;
    const bool darkText = C(c.text).lightness() < 128;
    p.setColor(QPalette::Text, lightBase == darkText ? C(c.text)
                               : lightBase           ? QColor(Qt::black)
                                                     : QColor(Qt::white));
    p.setColor(QPalette::Base, C(c.base));
    p.setColor(QPalette::AlternateBase, C(c.base).darker(104));
    p.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xe1));
    p.setColor(QPalette::ToolTipText, Qt::black);
    p.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Button, C(c.button));
    p.setColor(QPalette::ButtonText, C(c.text));
    p.setColor(QPalette::Highlight, C(c.highlight));
    p.setColor(QPalette::HighlightedText, C(c.highlightText));
    p.setColor(QPalette::Link, QColor(0x00, 0x66, 0xcc));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x8a, 0x8a, 0x8a));
    // A black look's dialogs keep dark text on light buttons readable.
    if (C(c.window).lightness() < 128) {
        p.setColor(QPalette::Button, C(c.menu));
        p.setColor(QPalette::ButtonText, Qt::black);
    }
    return p;
}

QString StyleSheetFor(int lookId)
{
    const SLookColors& c = ColorsFor(lookId);
    const QString bar = QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
                            .arg(QString::fromLatin1(c.barTop), QString::fromLatin1(c.barBottom));
    QString sheet = QStringLiteral(R"(
QMenuBar { background: %1; color: %2; }
QMenuBar::item { background: transparent; color: %2; padding: 3px 8px; }
QMenuBar::item:selected, QMenuBar::item:pressed { background: %5; color: %6; border: 1px solid %7; }
QMenu { background: %3; color: %4; border: 1px solid %7; }
QMenu::item { padding: 4px 24px 4px 24px; }
QMenu::item:selected { background: %5; color: %6; }
QMenu::item:disabled { color: #8a8a8a; }
QMenu::separator { height: 1px; background: %7; margin: 3px 6px; }
QToolBar { background: %1; border: none; spacing: 2px; padding: 1px; }
QToolButton { color: %2; border: 1px solid transparent; padding: 2px; }
QToolButton:hover { background: %5; color: %6; border: 1px solid %7; }
QToolButton:pressed, QToolButton:checked { background: %5; border: 1px solid %7; }
QStatusBar { background: %1; color: %2; }
QStatusBar QLabel { color: %2; }
QDockWidget { color: %9; }
QDockWidget::title { background: %8; color: %9; padding: 3px 6px; text-align: left; }
QDockWidget::close-button, QDockWidget::float-button { background: %3; border: 1px solid %7; padding: 0px; }
QTabBar::tab { background: %1; color: %2; border: 1px solid %11; padding: 3px 10px; }
QTabBar::tab:selected { background: %10; color: #000000; }
QTabBar::tab:hover:!selected { background: %5; color: %6; }
QMdiArea { background: %11; }
QToolButton#DocumentMenuButton::menu-indicator { image: none; width: 0px; }
)");
    sheet = sheet.arg(bar, QString::fromLatin1(c.barText), QString::fromLatin1(c.menu),
                      QString::fromLatin1(c.menuText), QString::fromLatin1(c.hot),
                      QString::fromLatin1(c.hotText), QString::fromLatin1(c.hotBorder),
                      QString::fromLatin1(c.title), QString::fromLatin1(c.titleText));
    sheet = sheet.arg(QString::fromLatin1(c.tabActive), QString::fromLatin1(c.mdi));
    return sheet;
}

QColor DocumentAreaColor(int lookId) { return C(ColorsFor(lookId).mdi); }

int ApplyLookStyle(QApplication& app, QWidget* mainWindow, int lookId)
{
    const int id = ResolveLook(lookId);
    if (id >= int(ID_VIEW_APPLOOK_OFF_2007_BLUE) && id <= int(ID_VIEW_APPLOOK_OFF_2007_AQUA))
        g_lastOffice2007 = id;
    // One base style for every look, so that the palettes alone decide the colours.
    if (!dynamic_cast<CLookStyle*>(app.style()))
        app.setStyle(new CLookStyle); // the application takes ownership
    app.setPalette(PaletteFor(id));
    if (mainWindow)
        mainWindow->setStyleSheet(StyleSheetFor(id));
    else
        app.setStyleSheet(StyleSheetFor(id));
    return id;
}

} // namespace LookPalette
