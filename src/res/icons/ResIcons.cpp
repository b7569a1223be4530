/*
 * Draws the program's icons, tree pictures and splash screen with QPainter at run time instead of
 * loading image files. The lookup functions at the end map a resource or command id to a drawing
 * function, which MakeIcon or MakeSizedIcon runs once per pixmap size. Drawing functions work in
 * units of a 16 x 16 grid, with y growing downwards, and later shapes cover earlier ones. They
 * share one painter without saving its state, so each helper leaves its pen and brush behind and
 * the next shape must set its own. QPixmap needs a running QGuiApplication, so none of this may be
 * called earlier.
 */
#include "res/icons/ResIcons.h"

#include "res/ResourceIds.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace {

using Painter = std::function<void(QPainter&)>;

// Every picture is drawn on a 16 x 16 grid and scaled, so one drawing serves all sizes.
QPixmap Render(const Painter& paint, int size)
{
    // At size 24 the scale is 1.5, so a 0.8 pen becomes 1.2 pixels wide. The fill comes first
    // because a new QPixmap has undefined contents, and what the drawing leaves bare must be
    // see-through.
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 16.0, size / 16.0);
    paint(p);
    return pm;
}

// One picture of w x h logical pixels for 1x and 2x screens, drawn on the 16 x 16 grid
// with its top rows kept (a 16 x 15 picture loses the grid's last row).
QIcon MakeSizedIcon(const Painter& paint, int w, int h)
{
    QIcon icon;
    for (int scale : {1, 2}) {
        // For 16 x 15 this makes pixmaps of 16 x 15 and 32 x 30. The scale is the screen factor
        // alone, so one grid unit stays one logical pixel and whatever lies below y = 15 is cut
        // off.
        QPixmap pm(w * scale, h * scale);
        pm.fill(Qt::transparent);
        {
            // The painter ends with this block, before the pixmap is altered and handed to the
            // icon.
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(scale, scale);
            paint(p);
        }
        // Set after painting: on a pixmap that already has ratio 2 the painter would count in
        // logical pixels, and the scale above would enlarge the drawing a second time.
        pm.setDevicePixelRatio(scale);
        icon.addPixmap(pm);
    }
    return icon;
}

// Renders the drawing anew for each size, so that QIcon can pick a pixmap near the size asked for
// and lines stay sharp. A drawing must therefore keep no state between runs.
QIcon MakeIcon(const Painter& paint)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(Render(paint, size));
    return icon;
}

// The common outline colour of pages, frames and connecting lines.
const QColor kInk(60, 60, 70);

// A sheet of paper with its top right corner folded. The outline cuts that corner by 3.5 units and
// two lines draw the flap: for {3, 1.5, 10, 13} the cut runs from (9.5, 1.5) to (13, 5). The
// rectangle must be larger than 3.5 both ways or the outline crosses itself.
void Page(QPainter& p, QRectF r, const QColor& fill = Qt::white)
{
    const qreal fold = 3.5;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(fill);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Draws n lines two units apart, with every second one 1.5 shorter so that they look like text.
// With x = 3, y = 5, w = 5, n = 3 they lie at y = 5, 7 and 9 and end at x = 8, 6.5 and 8.
void TextLines(QPainter& p, qreal x, qreal y, qreal w, int n)
{
    p.setPen(QPen(QColor(110, 130, 170), 0.8));
    for (int i = 0; i < n; ++i)
        p.drawLine(QPointF(x, y + i * 2), QPointF(x + w - (i % 2) * 1.5, y + i * 2));
}

void DrawNew(QPainter& p)
{
    Page(p, {3, 1.5, 10, 13});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 190, 40));
    QPainterPath star;
    const QPointF c(4.5, 4);
    // Ten points 36 degrees apart, outer and inner radius in turn, make a five-pointed star. The
    // quarter turn subtracted from the angle puts the first point straight up, at (4.5, 0.8).
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? 1.3 : 3.2;
        const qreal a = i * 3.14159265 / 5 - 3.14159265 / 2;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.drawPath(star);
}

void DrawOpen(QPainter& p)
{
    p.setPen(QPen(QColor(150, 110, 20), 0.8));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(QRectF(1.5, 3.5, 12, 10));
    // The tab follows the body so that its lower outline shows on the body; the slanted front
    // below then covers most of both.
    p.drawRect(QRectF(1.5, 2.5, 5, 2));
    QPainterPath front;
    front.moveTo(1.5, 13.5);
    front.lineTo(4, 6.5);
    front.lineTo(15, 6.5);
    front.lineTo(13.5, 13.5);
    front.closeSubpath();
    p.setBrush(QColor(252, 222, 130));
    p.drawPath(front);
}

void DrawSave(QPainter& p)
{
    p.setPen(QPen(QColor(30, 50, 110), 0.8));
    p.setBrush(QColor(60, 100, 190));
    p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 1.5, 8, 5.5));
    p.setBrush(QColor(200, 205, 215));
    p.drawRect(QRectF(4.5, 9.5, 7, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 50, 110));
    p.drawRect(QRectF(9.5, 2.5, 1.5, 3.5));
}

void DrawCut(QPainter& p)
{
    // The blades cross near (8, 6.1). Each ends about 2.24 from the centre of its ring, whose
    // radius is 2.3, so blade and ring join.
    p.setPen(QPen(QColor(90, 90, 100), 1.1));
    p.drawLine(QPointF(5, 1.5), QPointF(10.5, 10));
    p.drawLine(QPointF(11, 1.5), QPointF(5.5, 10));
    p.setPen(QPen(QColor(200, 40, 40), 1.3));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
    p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
}

void DrawCopy(QPainter& p)
{
    Page(p, {1.5, 1.5, 8.5, 10});
    TextLines(p, 3, 5, 5, 3);
    // The second page is filled white and comes last, which makes it hide part of the first and
    // look as if it lay in front.
    Page(p, {6, 4.5, 8.5, 10});
    TextLines(p, 7.5, 8, 5, 3);
}

void DrawPaste(QPainter& p)
{
    p.setPen(QPen(QColor(120, 80, 30), 0.8));
    p.setBrush(QColor(200, 150, 80));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
    p.setBrush(QColor(170, 170, 180));
    p.drawRect(QRectF(4, 1.5, 5, 2.5));
    Page(p, {6.5, 6, 8, 8.5});
    TextLines(p, 8, 9, 4.5, 2);
}

void DrawPrint(QPainter& p)
{
    // The paper reaches down to 6.5 and the housing starts at 6, so the housing must follow to
    // hide the lower edge.
    Page(p, {4, 1.5, 8, 5});
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(QColor(180, 185, 195));
    p.drawRoundedRect(QRectF(1.5, 6, 13, 6), 1, 1);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4, 10, 8, 4.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 180, 60));
    p.drawEllipse(QPointF(12.5, 8), 0.8, 0.8);
}

void DrawAbout(QPainter& p)
{
    p.setPen(QPen(QColor(20, 70, 150), 0.8));
    p.setBrush(QColor(50, 120, 210));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(8, 4.8), 1.1, 1.1);
    p.drawRoundedRect(QRectF(7, 7, 2, 5.5), 0.5, 0.5);
}

// Compile: a page with a gear-like cog; Run: a green triangle; both: the cog and the triangle.
void DrawCog(QPainter& p, QPointF c, qreal r)
{
    // Eight teeth, 45 degrees apart, run from 0.6 r to 1.1 r. The disc of 0.75 r hides their inner
    // ends, so for r = 4 the teeth stand out from 3 to 4.4. The flat cap keeps them from growing
    // by half the pen's width.
    p.setPen(QPen(QColor(70, 80, 100), 1.6, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * 3.14159265 / 4;
        p.drawLine(c + QPointF(std::cos(a), std::sin(a)) * (r * 0.6), c + QPointF(std::cos(a), std::sin(a)) * (r * 1.1));
    }
    p.setPen(QPen(QColor(70, 80, 100), 0.8));
    p.setBrush(QColor(170, 180, 200));
    p.drawEllipse(c, r * 0.75, r * 0.75);
    // The hole is painted white, not cut out, so it stays white on a dark bar too.
    p.setBrush(Qt::white);
    p.drawEllipse(c, r * 0.3, r * 0.3);
}

// Points right and fills the given rectangle: the left side is its full height and the tip is the
// middle of its right side.
void DrawRunTriangle(QPainter& p, QRectF r)
{
    p.setPen(QPen(QColor(20, 110, 30), 0.8));
    p.setBrush(QColor(60, 180, 70));
    p.drawPolygon(QPolygonF({r.topLeft(), QPointF(r.right(), r.center().y()), r.bottomLeft()}));
}

void DrawCompile(QPainter& p)
{
    Page(p, {1.5, 1.5, 9, 12});
    // With r = 4 the teeth reach 10.5 + 4.4 = 14.9, which still fits the grid; a larger cog here
    // would be clipped.
    DrawCog(p, {10.5, 10.5}, 4);
}

void DrawRun(QPainter& p) { DrawRunTriangle(p, {3.5, 2.5, 10, 11}); }

void DrawCompileRun(QPainter& p)
{
    DrawCog(p, {5.5, 5.5}, 4);
    // The triangle overlaps the cog, whose teeth reach 9.9, and must come second to stay whole.
    DrawRunTriangle(p, {8, 7, 7, 8});
}

// The debug commands: a bug over the run triangle, arrows over lines of text, a red square and
// a red dot.
void DrawDebugStart(QPainter& p)
{
    DrawRunTriangle(p, {1.5, 2.5, 9, 11});
    p.setPen(QPen(QColor(90, 40, 10), 0.8));
    p.setBrush(QColor(200, 110, 40));
    p.drawEllipse(QRectF(9.5, 8.5, 5, 6.5));
    // The legs are single lines across the body; they stick out on both sides because the ellipse
    // is narrower than 9 to 15.
    p.drawLine(QPointF(9, 10), QPointF(15, 10));
    p.drawLine(QPointF(9, 13), QPointF(15, 13));
}

// The lines of code in the three step pictures. They keep to the right, from x = 9, to leave room
// for the arrow.
void StepLines(QPainter& p)
{
    p.setPen(QPen(QColor(90, 90, 90), 1));
    for (const qreal y : {3.5, 8.5, 13.5})
        p.drawLine(QPointF(9, y), QPointF(15, y));
}

// A triangle whose base lies 3 units behind the tip and reaches 2.5 to either side. One of dx and
// dy must be 0 and the other 1 or -1, since the sideways offset is square to the direction only
// then. For a tip at (4.5, 14) and direction (0, 1) the base runs from (2, 11) to (7, 11).
void StepArrowHead(QPainter& p, QPointF tip, qreal dx, qreal dy)
{
    p.setPen(QPen(QColor(20, 70, 160), 0.8));
    p.setBrush(QColor(40, 110, 220));
    p.drawPolygon(QPolygonF({tip, tip + QPointF(-dx * 3 - dy * 2.5, -dy * 3 - dx * 2.5),
                             tip + QPointF(-dx * 3 + dy * 2.5, -dy * 3 + dx * 2.5)}));
}

void DrawStepOver(QPainter& p)
{
    StepLines(p);
    p.setPen(QPen(QColor(40, 110, 220), 1.6));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half of the circle, from (10.5, 7.5) over the top to (1.5, 7.5).
    p.drawArc(QRectF(1.5, 3, 9, 9), 0, 180 * 16);
    // The shaft stops at 9 and the head begins at 10. The pen's default square cap adds 0.8 and
    // the head's outline 0.4, which closes the gap; the other two step arrows rely on the same.
    p.drawLine(QPointF(10.5, 7.5), QPointF(10.5, 9));
    StepArrowHead(p, {10.5, 13}, 0, 1);
}

void DrawStepInto(QPainter& p)
{
    StepLines(p);
    p.setPen(QPen(QColor(40, 110, 220), 1.6));
    p.drawLine(QPointF(4.5, 1), QPointF(4.5, 10));
    StepArrowHead(p, {4.5, 14}, 0, 1);
}

void DrawStepOut(QPainter& p)
{
    StepLines(p);
    p.setPen(QPen(QColor(40, 110, 220), 1.6));
    p.drawLine(QPointF(4.5, 15), QPointF(4.5, 6));
    // Direction (0, -1) turns the head upwards: its base is at y = 5, and the shaft ends just
    // below, at 6.
    StepArrowHead(p, {4.5, 2}, 0, -1);
}

void DrawDebugStop(QPainter& p)
{
    p.setPen(QPen(QColor(120, 0, 0), 0.8));
    p.setBrush(QColor(210, 40, 40));
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
}

void DrawBreakpoint(QPainter& p)
{
    p.setPen(QPen(QColor(120, 0, 0), 0.8));
    p.setBrush(QColor(220, 30, 30));
    p.drawEllipse(QRectF(3, 3, 10, 10));
}

void DrawFileView(QPainter& p)
{
    p.setPen(QPen(QColor(150, 110, 20), 0.8));
    p.setBrush(QColor(240, 200, 90));
    p.drawRect(QRectF(1.5, 2.5, 7, 5));
    p.setPen(QPen(kInk, 0.8));
    p.drawLine(QPointF(4, 7.5), QPointF(4, 12.5));
    p.drawLine(QPointF(4, 12.5), QPointF(7, 12.5));
    // The page covers nothing but its own corner of the picture; the connecting line stops half a
    // unit before it.
    Page(p, {7.5, 9, 6, 6});
}

void DrawClassView(QPainter& p)
{
    p.setPen(QPen(QColor(110, 40, 130), 0.8));
    p.setBrush(QColor(190, 110, 210));
    p.drawRect(QRectF(1.5, 1.5, 6, 5));
    p.setBrush(QColor(110, 170, 230));
    p.setPen(QPen(QColor(30, 80, 140), 0.8));
    p.drawRect(QRectF(8.5, 9.5, 6, 5));
    p.setPen(QPen(kInk, 0.8));
    p.drawLine(QPointF(4.5, 6.5), QPointF(4.5, 12));
    p.drawLine(QPointF(4.5, 12), QPointF(8.5, 12));
}

void DrawOutput(QPainter& p)
{
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 2.5, 13, 11));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 100, 190));
    p.drawRect(QRectF(2, 3, 12, 2));
    TextLines(p, 3.5, 7, 8, 3);
}

void DrawProperties(QPainter& p)
{
    p.setPen(QPen(kInk, 0.8));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(1.5, 1.5, 13, 13));
    for (int i = 0; i < 4; ++i) {
        // The rows start at 3.5, 6.5, 9.5 and 12.5. The last square ends at 14.5, on the frame's
        // lower edge, so a fifth row does not fit.
        const qreal y = 3.5 + i * 3;
        // Pen and brush are set again on each pass because the squares have no outline while the
        // lines need a pen.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 140, 70));
        p.drawRect(QRectF(3, y, 2, 2));
        p.setPen(QPen(QColor(110, 130, 170), 0.8));
        p.drawLine(QPointF(6.5, y + 1), QPointF(12.5, y + 1));
    }
}


// ---- The panes' pictures ----------------------------------------------------------------

void Folder(QPainter& p, QRectF r, const QColor& fill = QColor(240, 200, 90))
{
    // The body starts 1.5 below the top of r and the tab is 2 high, so they overlap by 0.5 and
    // leave no gap at any size.
    p.setPen(QPen(QColor(150, 110, 20), 0.8));
    p.setBrush(fill);
    p.drawRect(QRectF(r.left(), r.top() + 1.5, r.width(), r.height() - 1.5));
    p.drawRect(QRectF(r.left(), r.top(), r.width() * 0.4, 2));
}

void Box(QPainter& p, QRectF r, const QColor& fill, const QColor& edge)
{
    p.setPen(QPen(edge, 0.8));
    p.setBrush(fill);
    p.drawRect(r);
}

// A member: a small cube-like diamond in the member's colour.
void Diamond(QPainter& p, QPointF c, qreal r, const QColor& fill, const QColor& edge)
{
    // The radius is half the diagonal: centre (8, 7.5) with radius 5 spans 3 to 13 across and 2.5
    // to 12.5 down.
    QPainterPath path;
    path.moveTo(c.x(), c.y() - r);
    path.lineTo(c.x() + r, c.y());
    path.lineTo(c.x(), c.y() + r);
    path.lineTo(c.x() - r, c.y());
    path.closeSubpath();
    p.setPen(QPen(edge, 0.8));
    p.setBrush(fill);
    p.drawPath(path);
}

// The star of DrawNew for any centre and size, with the inner points at 0.42 of the outer radius:
// 3.3 gives about 1.4. It leaves the painter without a pen, so lines drawn next need one set
// first.
void Star(QPainter& p, QPointF c, qreal outer, const QColor& fill)
{
    QPainterPath star;
    for (int i = 0; i < 10; ++i) {
        const qreal r = i % 2 ? outer * 0.42 : outer;
        const qreal a = i * 3.14159265 / 5 - 3.14159265 / 2;
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        i ? star.lineTo(pt) : star.moveTo(pt);
    }
    star.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(star);
}

// Colours for classes, methods and variables, shared by the class tree's pictures and the sort
// icons. Changing one here keeps the two in step.
const QColor kClassFill(190, 110, 210), kClassEdge(110, 40, 130);
const QColor kMethodFill(200, 70, 200), kMethodEdge(110, 20, 110);
const QColor kVarFill(70, 150, 220), kVarEdge(20, 70, 140);

// From here to DrawOtherFile come the tree pictures, cut off at y = 15 by their 16 x 15 size, so
// shapes and their outlines must end above that.
void DrawClassRoot(QPainter& p)
{
    Box(p, {1.5, 1.5, 6, 4.5}, kClassFill, kClassEdge);
    Box(p, {8.5, 8.5, 6, 4.5}, kClassFill, kClassEdge);
    p.setPen(QPen(kInk, 0.8));
    p.drawLine(QPointF(4.5, 6), QPointF(4.5, 10.5));
    p.drawLine(QPointF(4.5, 10.5), QPointF(8.5, 10.5));
}

void DrawClass(QPainter& p)
{
    Box(p, {2.5, 3.5, 11, 8}, kClassFill, kClassEdge);
    p.setPen(QPen(kClassEdge, 0.8));
    p.drawLine(QPointF(2.5, 6.5), QPointF(13.5, 6.5));
    p.drawLine(QPointF(2.5, 9), QPointF(13.5, 9));
}

void DrawGlobals(QPainter& p)
{
    p.setPen(QPen(QColor(20, 90, 60), 0.8));
    p.setBrush(QColor(90, 190, 130));
    p.drawEllipse(QRectF(2.5, 1.5, 11, 11));
    // The brush is cleared so that the inner ellipse, the globe's meridian, does not cover the
    // disc.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5.5, 1.5, 5, 11));
    p.drawLine(QPointF(2.5, 7), QPointF(13.5, 7));
}

void DrawMethod(QPainter& p) { Diamond(p, {8, 7.5}, 5, kMethodFill, kMethodEdge); }

void DrawConstructor(QPainter& p)
{
    // The diamond sits one unit left and down from its place in DrawMethod, which makes room for
    // the star in the corner.
    Diamond(p, {7, 8.5}, 5, kMethodFill, kMethodEdge);
    Star(p, {12, 3.5}, 3.3, QColor(240, 170, 20));
}

// The bar of DrawMemberVariable with a green upright line through it, which alone tells the two
// apart in the tree.
void DrawGlobalVariable(QPainter& p)
{
    Box(p, {2.5, 5.5, 11, 4}, kVarFill, kVarEdge);
    p.setPen(QPen(QColor(20, 90, 60), 1));
    p.drawLine(QPointF(8, 1.5), QPointF(8, 13.5));
}

void DrawMemberVariable(QPainter& p) { Box(p, {2.5, 5.5, 11, 4}, kVarFill, kVarEdge); }

void DrawTreeFolder(QPainter& p) { Folder(p, {1.5, 2.5, 13, 10}); }

void DrawSourceFile(QPainter& p)
{
    // The lower edge at 14.5 plus half the 0.8 pen reaches 14.9, so the outline just fits into the
    // 15 rows that are kept.
    Page(p, {2.5, 0.5, 11, 14});
    p.setPen(QPen(QColor(40, 90, 190), 1.2));
    p.drawLine(QPointF(5, 5), QPointF(11, 5));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    p.drawLine(QPointF(5, 11), QPointF(9, 11));
}

void DrawOtherFile(QPainter& p)
{
    Page(p, {2.5, 0.5, 11, 14});
    TextLines(p, 4.5, 5, 7, 4);
}

void DrawNewFolder(QPainter& p)
{
    Folder(p, {1.5, 4.5, 12, 9});
    Star(p, {11.5, 4}, 3.6, QColor(250, 170, 20));
}

// A small tree: a parent row and two children.
void DrawGroupByType(QPainter& p)
{
    Box(p, {1.5, 1.5, 5, 4}, kClassFill, kClassEdge);
    p.setPen(QPen(kInk, 0.8));
    // One trunk runs down to the lower child, and a branch leaves it at the height of each child's
    // middle: 8.5 for the diamond, 12.5 for the box that spans 11 to 14.
    p.drawLine(QPointF(4, 5.5), QPointF(4, 12.5));
    p.drawLine(QPointF(4, 8.5), QPointF(8, 8.5));
    p.drawLine(QPointF(4, 12.5), QPointF(8, 12.5));
    Diamond(p, {11, 8.5}, 2.5, kMethodFill, kMethodEdge);
    Box(p, {8.5, 11, 5, 3}, kVarFill, kVarEdge);
}

// "A" over "Z" with a downward arrow beside them.
void AToZ(QPainter& p)
{
    // A bright blue that reads on the light bars and on the black look's dark ones.
    const QColor blue(40, 110, 225);
    p.setPen(QPen(blue, 1.3));
    p.setBrush(Qt::NoBrush);
    // Letters made of strokes rather than text, so the picture depends on no installed font.
    p.drawLine(QPointF(1.5, 7), QPointF(4, 1));
    p.drawLine(QPointF(4, 1), QPointF(6.5, 7));
    p.drawLine(QPointF(2.6, 4.8), QPointF(5.4, 4.8));
    p.drawLine(QPointF(1.8, 9), QPointF(6.5, 9));
    p.drawLine(QPointF(6.5, 9), QPointF(1.8, 14.5));
    p.drawLine(QPointF(1.8, 14.5), QPointF(6.5, 14.5));
    p.setPen(QPen(blue, 1.3));
    p.drawLine(QPointF(11, 1.5), QPointF(11, 13.5));
    p.drawLine(QPointF(8.5, 11), QPointF(11, 13.8));
    p.drawLine(QPointF(13.5, 11), QPointF(11, 13.8));
}

// Members ordered by their kinds: method, method, variable.
void DrawSortByType(QPainter& p)
{
    Diamond(p, {4, 3.5}, 2.5, kMethodFill, kMethodEdge);
    Diamond(p, {4, 8.5}, 2.5, kMethodFill, kMethodEdge);
    Box(p, {1.5, 11.5, 5, 3}, kVarFill, kVarEdge);
    // One call per row, because TextLines spaces its lines by 2 while these must meet the symbols'
    // middles at 3.5, 8.5 and 13.
    TextLines(p, 8, 3.5, 6, 1);
    TextLines(p, 8, 8.5, 6, 1);
    TextLines(p, 8, 13, 6, 1);
}

// Members ordered by access: a padlock beside lines.
void DrawSortByAccess(QPainter& p)
{
    p.setPen(QPen(QColor(120, 90, 20), 1));
    p.setBrush(Qt::NoBrush);
    // The upper half of an ellipse centred at y = 5. The two lines below carry the shackle on to y
    // = 7, where the padlock's body begins.
    p.drawArc(QRectF(2.5, 1.5, 6, 7), 0, 180 * 16);
    p.drawLine(QPointF(2.5, 5), QPointF(2.5, 7));
    p.drawLine(QPointF(8.5, 5), QPointF(8.5, 7));
    Box(p, {1.5, 7, 8, 6.5}, QColor(240, 190, 60), QColor(120, 90, 20));
    TextLines(p, 11, 4, 3.5, 5);
}

void DrawFileProperties(QPainter& p)
{
    Page(p, {1.5, 0.5, 10, 13});
    TextLines(p, 3.5, 4, 6, 3);
    p.setPen(QPen(QColor(20, 70, 150), 0.8));
    p.setBrush(QColor(60, 130, 220));
    // The blue badge is painted over the page's lower right corner, with white lines for its
    // entries.
    p.drawRect(QRectF(8.5, 8.5, 6, 6));
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPointF(10, 10.5), QPointF(13, 10.5));
    p.drawLine(QPointF(10, 12.5), QPointF(13, 12.5));
}

void DrawExpandAll(QPainter& p)
{
    for (const qreal y : {1.5, 8.5}) {
        // Must be set inside the loop: TextLines ends the first pass with its own pen, and the
        // second box would take that colour.
        p.setPen(QPen(kInk, 0.8));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(1.5, y, 6, 6));
        p.setPen(QPen(QColor(30, 60, 140), 1));
        p.drawLine(QPointF(3, y + 3), QPointF(6, y + 3));
        p.drawLine(QPointF(4.5, y + 1.5), QPointF(4.5, y + 4.5));
        TextLines(p, 9.5, y + 3, 5, 1);
    }
}

void DrawPropertyPages(QPainter& p)
{
    Page(p, {4.5, 0.5, 10, 11});
    // The front page ends at 15.5. That fits the full grid MakeIcon uses but would lose its lower
    // edge in a 16 x 15 tree picture.
    Page(p, {1.5, 3.5, 10, 12});
    TextLines(p, 3.5, 7, 6, 4);
}

} // namespace

// The pictures of a tree in a fixed order, for both the normal and the high-colour id. An unknown
// id gives an empty vector, so check the size before indexing.
std::vector<QIcon> TreeImages(UINT bitmapId)
{
    std::vector<Painter> painters;
    switch (bitmapId) {
    case IDB_CLASS_VIEW: case IDB_CLASS_VIEW_24:
        // The order fixes each picture's index in the result: 0 is the class root, 3 a method, 6 a
        // member variable. Add new pictures at the end, or the existing indexes shift.
        painters = {DrawClassRoot, DrawClass, DrawGlobals, DrawMethod, DrawConstructor, DrawGlobalVariable,
                    DrawMemberVariable};
        break;
    case IDB_FILE_VIEW: case IDB_FILE_VIEW_24:
        painters = {DrawTreeFolder, DrawSourceFile, DrawOtherFile};
        break;
    default: break;
    }
    std::vector<QIcon> icons;
    for (const Painter& paint : painters)
        icons.push_back(MakeSizedIcon(paint, kTreeImageSize.width(), kTreeImageSize.height()));
    return icons;
}

// The picture for a command, rendered anew at four sizes on each call, as nothing is cached here.
// Ids without a case get a null icon, which callers can detect with isNull(). Commands that share
// a case share one drawing.
QIcon CommandIcon(UINT id)
{
    switch (id) {
    case ID_FILE_NEW: return MakeIcon(DrawNew);
    case ID_FILE_OPEN: return MakeIcon(DrawOpen);
    case ID_FILE_SAVE: return MakeIcon(DrawSave);
    case ID_EDIT_CUT: return MakeIcon(DrawCut);
    case ID_EDIT_COPY: return MakeIcon(DrawCopy);
    case ID_EDIT_PASTE: return MakeIcon(DrawPaste);
    case ID_FILE_PRINT: return MakeIcon(DrawPrint);
    case ID_APP_ABOUT: return MakeIcon(DrawAbout);
    case ID_COMPILE: return MakeIcon(DrawCompile);
    case ID_RUN: return MakeIcon(DrawRun);
    case ID_COMPILE_RUN: return MakeIcon(DrawCompileRun);
    case ID_DEBUG_START: return MakeIcon(DrawDebugStart);
    case ID_DEBUG_STEP_OVER: return MakeIcon(DrawStepOver);
    case ID_DEBUG_STEP_INTO: return MakeIcon(DrawStepInto);
    case ID_DEBUG_STEP_OUT: return MakeIcon(DrawStepOut);
    case ID_DEBUG_STOP: return MakeIcon(DrawDebugStop);
    case ID_DEBUG_TOGGLE_BREAKPOINT: return MakeIcon(DrawBreakpoint);
    case ID_NEW_FOLDER: return MakeIcon(DrawNewFolder);
    case ID_SORT_GROUP_BY_TYPE: return MakeIcon(DrawGroupByType);
    case ID_SORT_ALPHABETIC: case ID_SORTPROPERTIES: return MakeIcon(AToZ);
    case ID_SORT_BY_TYPE: return MakeIcon(DrawSortByType);
    case ID_SORT_BY_ACCESS: return MakeIcon(DrawSortByAccess);
    case ID_FILEVIEW_PROPERTIES: case ID_PROPERTIES1: return MakeIcon(DrawFileProperties);
    case ID_EXPAND_ALL: return MakeIcon(DrawExpandAll);
    case ID_PROPERTIES2: return MakeIcon(DrawPropertyPages);
    default: return {};
    }
}

// The small icon of a docking pane. Normal and high-colour ids give the same picture, and an
// unknown id gives a null icon.
QIcon PaneIcon(UINT iconId)
{
    switch (iconId) {
    case IDI_FILE_VIEW: case IDI_FILE_VIEW_HC: return MakeIcon(DrawFileView);
    case IDI_CLASS_VIEW: case IDI_CLASS_VIEW_HC: return MakeIcon(DrawClassView);
    case IDI_OUTPUT_WND: case IDI_OUTPUT_WND_HC: return MakeIcon(DrawOutput);
    case IDI_PROPERTIES_WND: case IDI_PROPERTIES_WND_HC: return MakeIcon(DrawProperties);
    default: return {};
    }
}

// The application's picture as a square of the given size in pixels. Render scales the painter, so
// the gradient, the outlines and the font size below are in grid units too.
QPixmap AppIconPixmap(int size)
{
    return Render(
        [](QPainter& p) {
            // A mountain lake: the tarn the program is named after, under a "C".
            QLinearGradient sky(0, 0, 0, 16);
            sky.setColorAt(0, QColor(40, 90, 170));
            sky.setColorAt(1, QColor(20, 50, 110));
            p.setPen(Qt::NoPen);
            p.setBrush(sky);
            p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
            p.setBrush(QColor(230, 240, 250));
            QPainterPath hills;
            hills.moveTo(1, 12);
            hills.lineTo(5.5, 6.5);
            hills.lineTo(8, 9);
            hills.lineTo(11, 5);
            hills.lineTo(15, 12);
            hills.closeSubpath();
            p.drawPath(hills);
            // The lake overlaps the foot of the hills, from 11 to 12, and is painted after them so
            // that its shore hides their straight lower edge.
            p.setBrush(QColor(90, 190, 220));
            p.drawEllipse(QRectF(3, 11, 10, 3.5));
            QFont f(QStringLiteral("DejaVu Sans"));
            f.setBold(true);
            // Seven grid units, not seven pixels: at size 128 the scale is 8 and the letter is set
            // at 56 pixels.
            f.setPixelSize(7);
            p.setFont(f);
            p.setPen(QColor(255, 210, 70));
            p.drawText(QRectF(1, 0.5, 14, 7), Qt::AlignCenter, QStringLiteral("C"));
        },
        size);
}

// Carries a separate rendering for each size from 16 to 128, so small title bar icons and large
// switcher icons both come out without stretching.
QIcon AppIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128})
        icon.addPixmap(AppIconPixmap(size));
    return icon;
}

// Draws at the given pixel size without the grid: positions are fractions of width and height, so
// the scene stretches with them. Both must be positive, and height at least 14, since height / 14
// is a whole-number division and a font size of 0 is invalid.
QPixmap SplashPicture(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(0, 0, 0, height);
    bg.setColorAt(0, QColor(26, 64, 128));
    bg.setColorAt(0.65, QColor(44, 110, 170));
    bg.setColorAt(1, QColor(120, 190, 220));
    // Covers the whole pixmap, which is why no transparent fill is needed before it.
    p.fillRect(pm.rect(), bg);

    // Mountains round the lake, then the water.
    QPainterPath hills;
    hills.moveTo(0, height * 0.78);
    hills.lineTo(width * 0.22, height * 0.42);
    hills.lineTo(width * 0.36, height * 0.6);
    hills.lineTo(width * 0.55, height * 0.3);
    hills.lineTo(width * 0.8, height * 0.62);
    hills.lineTo(width, height * 0.5);
    hills.lineTo(width, height);
    hills.lineTo(0, height);
    hills.closeSubpath();
    p.setPen(Qt::NoPen);
    // An alpha of 220 lets a little of the sky through the mountains.
    p.setBrush(QColor(230, 238, 246, 220));
    p.drawPath(hills);
    p.setBrush(QColor(60, 150, 200));
    // The ellipse ends at 1.04 of the height, so the picture's lower edge cuts it and the water
    // appears to run on towards the viewer.
    p.drawEllipse(QRectF(width * 0.1, height * 0.74, width * 0.8, height * 0.3));

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    // A height of 300 gives a title of 60 pixels and a line of 21 below it. Qt substitutes another
    // font when the named one is not installed.
    title.setPixelSize(height / 5);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, height * 0.06, width, height * 0.25), Qt::AlignCenter,
               QStringLiteral("Tarn C"));
    QFont sub(QStringLiteral("Noto Sans CJK SC"));
    sub.setPixelSize(height / 14);
    p.setFont(sub);
    p.setPen(QColor(255, 230, 150));
    // This band, from 0.3 to 0.4 of the height, meets the highest peak at 0.3, so the text must
    // come after the mountains.
    p.drawText(QRectF(0, height * 0.3, width, height * 0.1), Qt::AlignCenter,
               QStringLiteral("编写、编译、运行你的 C 程序"));
    return pm;
}
