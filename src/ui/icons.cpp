/*
 * Paints the editor's icons, tool cursors and brush pictures in code with QPainter. Draw() holds
 * the button pictures on a grid of 16 x 16 units, and IconPixmap() scales that grid to the size
 * asked for. The pressed buttons and tool cursors reuse those pictures by way of IconOfTool(),
 * while the grab hand, the brushes and the application icon have painting code of their own. The
 * small drawing helpers leave the painter's pen and brush changed, so a shape drawn after them has
 * to set what it needs.
 */
#include "ui/icons.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace elev::ui {
namespace {

const QColor kInk(40, 44, 52);
const QColor kBlue(38, 110, 200);
const QColor kGreen(46, 140, 70);
const QColor kRed(196, 48, 40);
const QColor kPaper(250, 250, 245);

// Round caps reach half the pen's width beyond both ends of a line, which counts when a stroke
// ends near the picture's edge.
QPen InkPen(qreal width = 1.4, QColor colour = kInk) {
    QPen pen(colour, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// `from` gives only the direction; the head's size is fixed, with its base 3.6 units behind the
// tip and 2.6 to either side. With the tip at (8, 1) and `from` at (8, 6), u is (0, -1) and n is
// (1, 0), so the base corners are (10.6, 4.6) and (5.4, 4.6).
void Arrowhead(QPainter& p, QPointF tip, QPointF from, QColor colour) {
    const QPointF d = tip - from;
    const qreal len = std::hypot(d.x(), d.y());
    // Equal points have no direction, and the division below would be by zero.
    if (len == 0)
        return;
    const QPointF u = d / len, n(-u.y(), u.x());
    QPolygonF head;
    head << tip << tip - u * 3.6 + n * 2.6 << tip - u * 3.6 - n * 2.6;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(head);
}

void Magnifier(QPainter& p, bool plus) {
    p.setPen(InkPen(1.6));
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(6.5, 6.5), 4.8, 4.8);
    p.setPen(InkPen(2.6));
    // The handle starts about 5.2 units from the lens's centre, within the stroke of the rim at
    // radius 4.8, so that the two join without a gap.
    p.drawLine(QPointF(10.2, 10.2), QPointF(14.3, 14.3));
    p.setPen(InkPen(1.6, kBlue));
    p.drawLine(QPointF(4.2, 6.5), QPointF(8.8, 6.5));
    if (plus)
        p.drawLine(QPointF(6.5, 4.2), QPointF(6.5, 8.8));
}

void DashedFrame(QPainter& p, QRectF r, QColor colour) {
    QPen pen(colour, 1.2, Qt::DashLine);
    // Dash lengths count in pen widths: at width 1.2 the dashes are 2.4 units long and the gaps
    // 1.8.
    pen.setDashPattern({2, 1.5});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

void Sheet(QPainter& p, QRectF r, QColor fill) {
    p.setPen(InkPen(1.1));
    p.setBrush(fill);
    p.drawRect(r);
    p.setPen(InkPen(0.8, QColor(120, 120, 120)));
    // The lines of text stop short of the lower edge. A sheet from 1.5 to 11.5 gets them at 4, 6.5
    // and 9; the next, at 11.5, fails the test against 10.5.
    for (qreal y = r.top() + 2.5; y < r.bottom() - 1; y += 2.5)
        p.drawLine(QPointF(r.left() + 1.8, y), QPointF(r.right() - 1.8, y));
}

// Four quadratic arcs, the first one upwards because y grows downwards. `amp` is the offset of the
// control points, and such an arc reaches only half of it: 2.2 gives crests 1.1 units high. The
// caller sets the pen.
void Wave(QPainter& p, qreal y, qreal x0, qreal x1, qreal amp) {
    QPainterPath path(QPointF(x0, y));
    const qreal step = (x1 - x0) / 4;
    for (int i = 0; i < 4; ++i)
        path.quadTo(QPointF(x0 + step * (i + 0.5), y + (i % 2 ? amp : -amp)),
                    QPointF(x0 + step * (i + 1), y));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

// Drawn upright around the origin, then moved to the centre of the grid and turned 45 degrees
// clockwise, which brings the point from (0, 7.3) to about (2.8, 13.2), at the lower left. save()
// and restore() keep the turn from reaching later drawing.
void Pencil(QPainter& p) {
    p.save();
    p.translate(8, 8);
    p.rotate(45);
    p.setPen(InkPen(1.0));
    p.setBrush(QColor(240, 190, 60));
    p.drawRect(QRectF(-2.2, -7.5, 4.4, 10));
    p.setBrush(QColor(235, 210, 170));
    QPolygonF tip;
    tip << QPointF(-2.2, 2.5) << QPointF(2.2, 2.5) << QPointF(0, 7.3);
    p.drawPolygon(tip);
    p.setBrush(kInk);
    QPolygonF lead;
    lead << QPointF(-0.8, 5.6) << QPointF(0.8, 5.6) << QPointF(0, 7.3);
    p.drawPolygon(lead);
    p.restore();
}

// Coordinates are grid units from 0 to 16 with y growing downwards, and shapes drawn later cover
// earlier ones. There is no default case: a kind without a case of its own would leave the picture
// transparent.
void Draw(QPainter& p, IconKind kind) {
    switch (kind) {
    case IconKind::ZoomIn:
        Magnifier(p, true);
        break;
    case IconKind::ZoomOut:
        Magnifier(p, false);
        break;
    case IconKind::Centre:
        p.setPen(InkPen(1.3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 8), 5.2, 5.2);
        p.drawLine(QPointF(8, 0.8), QPointF(8, 4.2));
        p.drawLine(QPointF(8, 11.8), QPointF(8, 15.2));
        p.drawLine(QPointF(0.8, 8), QPointF(4.2, 8));
        p.drawLine(QPointF(11.8, 8), QPointF(15.2, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(kRed);
        p.drawEllipse(QPointF(8, 8), 1.8, 1.8);
        break;
    case IconKind::SelectAll:
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(180, 210, 240));
        p.drawRect(QRectF(2, 2, 12, 12));
        DashedFrame(p, QRectF(1.5, 1.5, 13, 13), kInk);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        // The handles are centred on the frame's corners and just fit the grid: 1.5 - 1.5 is 0 and
        // 14.5 + 1.5 is 16.
        for (QPointF c :
             {QPointF(1.5, 1.5), QPointF(14.5, 1.5), QPointF(1.5, 14.5), QPointF(14.5, 14.5)})
            p.drawRect(QRectF(c.x() - 1.5, c.y() - 1.5, 3, 3));
        break;
    // The braces keep `path` and `head` local to this case; without them the later case labels
    // would jump past their initialisation, which C++ forbids.
    case IconKind::Undo: {
        p.setPen(InkPen(2.0, kBlue));
        p.setBrush(Qt::NoBrush);
        QPainterPath path(QPointF(4, 7));
        path.cubicTo(QPointF(6, 3), QPointF(14, 3.5), QPointF(13.5, 9.5));
        path.cubicTo(QPointF(13, 13.5), QPointF(8, 14), QPointF(6, 12.5));
        p.drawPath(path);
        QPolygonF head;
        head << QPointF(1.5, 3) << QPointF(7.5, 6.5) << QPointF(2, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawPolygon(head);
        break;
    }
    case IconKind::Map: {
        const QColor cells[4][4] = {
            {QColor(40, 90, 170), QColor(60, 140, 200), QColor(90, 170, 90), QColor(150, 190, 80)},
            {QColor(60, 140, 200), QColor(90, 170, 90), QColor(150, 190, 80), QColor(200, 170, 80)},
            {QColor(90, 170, 90), QColor(150, 190, 80), QColor(200, 170, 80), QColor(170, 110, 70)},
            {QColor(150, 190, 80), QColor(200, 170, 80), QColor(170, 110, 70),
             QColor(240, 240, 240)}};
        p.setPen(Qt::NoPen);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                p.setBrush(cells[r][c]);
                // Four cells of 3.25 make 13 units, so the last one ends at 14.5, exactly on the
                // frame. The frame is drawn afterwards to cover the cells' outer edges.
                p.drawRect(QRectF(1.5 + c * 3.25, 1.5 + r * 3.25, 3.25, 3.25));
            }
        p.setPen(InkPen(1.1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        break;
    }
    case IconKind::Select:
        DashedFrame(p, QRectF(1.5, 1.5, 10, 10), kGreen);
        {
            QPolygonF arrow;
            arrow << QPointF(7, 7) << QPointF(7, 15) << QPointF(9.2, 12.8) << QPointF(11, 15.5)
                  << QPointF(12.6, 14.6) << QPointF(10.9, 12) << QPointF(14, 11.5);
            p.setPen(InkPen(1.0));
            p.setBrush(Qt::white);
            p.drawPolygon(arrow);
        }
        break;
    case IconKind::Copy:
        // The rear sheet goes first, so that the front one hides the overlap.
        Sheet(p, QRectF(1.5, 1.5, 8.5, 10), kPaper);
        Sheet(p, QRectF(6, 4.5, 8.5, 10), QColor(215, 232, 250));
        break;
    case IconKind::Paste:
        p.setPen(InkPen(1.1));
        p.setBrush(QColor(190, 140, 80));
        p.drawRoundedRect(QRectF(2, 2.5, 10, 12.5), 1.2, 1.2);
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(4.5, 1, 5, 3));
        Sheet(p, QRectF(7, 6, 7.5, 9), kPaper);
        break;
    case IconKind::Rotate: {
        // a block turned a quarter counter-clockwise: the arc runs from the east over the
        // north and the west to the south, its head pointing on to the east
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(QRectF(6, 6, 4, 4));
        p.setPen(InkPen(1.8, kGreen));
        p.setBrush(Qt::NoBrush);
        // drawArc() takes sixteenths of a degree, counted counter-clockwise from three o'clock.
        // 270 degrees end at the bottom of the circle, (8, 13.5), which is also the middle of the
        // arrowhead's base: 11.6 - 3.6 is 8.
        p.drawArc(QRectF(2.5, 2.5, 11, 11), 0, 270 * 16);
        Arrowhead(p, QPointF(11.6, 13.5), QPointF(7.0, 13.5), kGreen);
        break;
    }
    case IconKind::HFlip: {
        p.setPen(InkPen(1.0));
        QPolygonF left, right;
        // The triangles mirror each other about x = 8, where the dashed axis runs: 7 answers to 9
        // and 1.5 to 14.5. Moving a corner of one means moving its partner too.
        left << QPointF(7, 3) << QPointF(7, 13) << QPointF(1.5, 13);
        right << QPointF(9, 3) << QPointF(9, 13) << QPointF(14.5, 13);
        p.setBrush(kBlue);
        p.drawPolygon(left);
        p.setBrush(kPaper);
        p.drawPolygon(right);
        QPen dash(kRed, 1.0, Qt::DashLine);
        p.setPen(dash);
        p.drawLine(QPointF(8, 0.5), QPointF(8, 15.5));
        break;
    }
    case IconKind::VFlip: {
        p.setPen(InkPen(1.0));
        QPolygonF top, bottom;
        // The same pairing about y = 8: 7 answers to 9 and 1.5 to 14.5.
        top << QPointF(3, 7) << QPointF(13, 7) << QPointF(13, 1.5);
        bottom << QPointF(3, 9) << QPointF(13, 9) << QPointF(13, 14.5);
        p.setBrush(kBlue);
        p.drawPolygon(top);
        p.setBrush(kPaper);
        p.drawPolygon(bottom);
        QPen dash(kRed, 1.0, Qt::DashLine);
        p.setPen(dash);
        p.drawLine(QPointF(0.5, 8), QPointF(15.5, 8));
        break;
    }
    case IconKind::HeightRectangle:
        p.setPen(InkPen(1.1));
        p.setBrush(QColor(200, 225, 200));
        p.drawRect(QRectF(1.5, 8.5, 13, 6));
        p.setPen(InkPen(1.8, kRed));
        // The shaft runs on to y = 3.5, past the base of the head at 4.6, so that its round cap is
        // hidden under the head.
        p.drawLine(QPointF(8, 12), QPointF(8, 3.5));
        Arrowhead(p, QPointF(8, 1), QPointF(8, 6), kRed);
        break;
    case IconKind::HeightPen:
        p.setPen(InkPen(1.8, kRed));
        p.drawLine(QPointF(4.5, 12), QPointF(4.5, 4));
        Arrowhead(p, QPointF(4.5, 1.2), QPointF(4.5, 6), kRed);
        p.setPen(InkPen(1.8, kBlue));
        p.drawLine(QPointF(11.5, 4), QPointF(11.5, 12));
        Arrowhead(p, QPointF(11.5, 14.8), QPointF(11.5, 10), kBlue);
        break;
    case IconKind::SmoothRectangle:
        p.setPen(InkPen(1.1));
        p.setBrush(QColor(215, 232, 250));
        p.drawRect(QRectF(1.5, 3.5, 13, 9));
        p.setPen(InkPen(1.4, kBlue));
        Wave(p, 8, 3, 13, 2.2);
        break;
    case IconKind::SmoothPen:
        p.setPen(InkPen(1.5, kBlue));
        // Equal waves but for their height, crests of 1.5 units above and 0.6 below, so that the
        // lower reads as the smoothed one.
        Wave(p, 5, 1.5, 14.5, 3.0);
        Wave(p, 11, 1.5, 14.5, 1.2);
        break;
    case IconKind::Pipette: {
        p.save();
        p.translate(8, 8);
        // Placed as the pencil is: the turn brings the tip from (0, 7.6) to about (2.6, 13.4).
        p.rotate(45);
        p.setPen(InkPen(1.0));
        p.setBrush(kInk);
        p.drawRoundedRect(QRectF(-2.6, -7.8, 5.2, 4.2), 1.5, 1.5);
        p.setBrush(QColor(210, 230, 250));
        p.drawRect(QRectF(-1.5, -3.6, 3, 8));
        p.setBrush(kBlue);
        QPolygonF tip;
        tip << QPointF(-1.5, 4.4) << QPointF(1.5, 4.4) << QPointF(0, 7.6);
        p.drawPolygon(tip);
        p.restore();
        break;
    }
    case IconKind::Pencil:
        Pencil(p);
        break;
    case IconKind::FillRectangle:
        p.setPen(InkPen(1.1));
        p.setBrush(QColor(200, 150, 80));
        p.drawRect(QRectF(1.5, 4.5, 13, 10));
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(11.5, 3), 2.2, 2.2);
        break;
    case IconKind::Multiplier:
        p.setPen(InkPen(1.0, QColor(120, 120, 120)));
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        p.setPen(InkPen(2.2, kRed));
        p.drawLine(QPointF(4, 3), QPointF(12, 13));
        p.drawLine(QPointF(12, 3), QPointF(4, 13));
        break;
    }
}

// A new QPixmap's pixels are undefined, so it has to be filled before anything is painted over it.
QPixmap Blank(int size) {
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    return pm;
}

} // namespace

QPixmap IconPixmap(IconKind kind, int size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // Dividing by 16.0 keeps the fraction: size 24 gives 1.5, where whole numbers would give 1. As
    // the painter is scaled and not a finished picture, shapes and lines are drawn afresh at each
    // size.
    p.scale(size / 16.0, size / 16.0);
    Draw(p, kind);
    return pm;
}

// Holds both sizes, so that QIcon can choose the larger one where 16 pixels are too few.
QIcon ButtonIcon(IconKind kind) {
    QIcon icon;
    icon.addPixmap(IconPixmap(kind, 16));
    icon.addPixmap(IconPixmap(kind, 32));
    return icon;
}

IconKind IconOfTool(ToolKind kind) {
    switch (kind) {
    case ToolKind::Pipette:
        return IconKind::Pipette;
    case ToolKind::Pencil:
        return IconKind::Pencil;
    case ToolKind::FillRectangle:
        return IconKind::FillRectangle;
    case ToolKind::Select:
        return IconKind::Select;
    case ToolKind::HeightRectangle:
        return IconKind::HeightRectangle;
    case ToolKind::HeightPen:
        return IconKind::HeightPen;
    case ToolKind::SmoothPen:
        return IconKind::SmoothPen;
    case ToolKind::SmoothRectangle:
        return IconKind::SmoothRectangle;
    // Both leave the switch for the return below it, so None gets the multiplier's picture as
    // well.
    case ToolKind::Multiplier:
    case ToolKind::None:
        break;
    }
    return IconKind::Multiplier;
}

// The background is opaque, unlike that of the other pictures. Centring a 16 pixel icon in 24
// pixels would put it at 4, so the offset of 5 makes the shift. The light edges are painted last
// and therefore own the corners they share with the dark ones.
QPixmap PressedPicture(ToolKind kind) {
    QPixmap pm(24, 24);
    pm.fill(QColor(196, 214, 236));
    QPainter p(&pm);
    // a sunken bevel: dark along the top and left, light along the bottom and right
    p.setPen(QColor(70, 80, 96));
    p.drawLine(0, 0, 23, 0);
    p.drawLine(0, 0, 0, 23);
    p.setPen(QColor(120, 132, 150));
    p.drawLine(1, 1, 22, 1);
    p.drawLine(1, 1, 1, 22);
    p.setPen(Qt::white);
    p.drawLine(0, 23, 23, 23);
    p.drawLine(23, 0, 23, 23);
    // the picture sits one pixel lower and to the right, as on a pushed-in button
    p.drawPixmap(5, 5, IconPixmap(IconOfTool(kind), 16));
    return pm;
}

QPixmap ToolCursorPicture(ToolKind kind) {
    QPixmap pm = Blank(32);
    QPainter p(&pm);
    // Off for the cross, whose whole-number rectangles then fill exact pixels; it is turned on
    // again for the tool's picture.
    p.setRenderHint(QPainter::Antialiasing, false);
    // the cross at the hot spot, black with a white edge so that it shows on every colour
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(15, 8, 3, 17);
    p.drawRect(8, 15, 17, 3);
    p.setBrush(Qt::black);
    // The black arms leave a white pixel on each side of the centre: the upper one fills rows 9 to
    // 14, the lower one 18 to 23, and the dot at 16 stands between the white rows 15 and 17.
    p.drawRect(16, 9, 1, 6);
    p.drawRect(16, 18, 1, 6);
    p.drawRect(9, 16, 6, 1);
    p.drawRect(18, 16, 6, 1);
    p.drawRect(16, 16, 1, 1);
    // the tool's picture in the upper right quarter, on a small white card
    p.setBrush(QColor(255, 255, 255, 230));
    p.setPen(QColor(60, 60, 60));
    // With a pen the outline adds a pixel, so the card covers columns 19 to 31, the last of the
    // picture, and rows 0 to 12. That keeps it clear of the cross, whose arms lie in columns and
    // rows 15 to 17.
    p.drawRect(19, 0, 12, 12);
    p.setRenderHint(QPainter::Antialiasing);
    p.drawPixmap(QRectF(19.5, 0.5, 12, 12), IconPixmap(IconOfTool(kind), 24), QRectF(0, 0, 24, 24));
    p.end();
    return pm;
}

QCursor ToolCursor(ToolKind kind) {
    // The hot spot is the cross's centre pixel in ToolCursorPicture(); the two have to move
    // together.
    return QCursor(ToolCursorPicture(kind), 16, 16);
}

QCursor GrabHandCursor() {
    QPixmap pm = Blank(32);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath hand;
    // palm and four fingers bent over, seen from the back: a closed fist that holds the map
    hand.addRoundedRect(QRectF(8, 13, 17, 13), 5, 5);
    // Four fingers of 4.1 units span 8.5 to 24.9, which fits the palm's 8 to 25.
    for (int i = 0; i < 4; ++i)
        hand.addRoundedRect(QRectF(8.5 + i * 4.1, 9, 4.1, 8), 2, 2);
    hand.addRoundedRect(QRectF(4.5, 15, 7, 5), 2.5, 2.5); // thumb
    hand = hand.simplified();
    p.setPen(QPen(Qt::black, 1.4));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(Qt::black, 1.0));
    // Starts at 1, as only the three inner boundaries need a line: x is 12.6, 16.7 and 20.8.
    for (int i = 1; i < 4; ++i)
        p.drawLine(QPointF(8.5 + i * 4.1, 10.5), QPointF(8.5 + i * 4.1, 15));
    // Ends the painting before QCursor takes the pixmap.
    p.end();
    return QCursor(pm, 16, 16);
}

// `r` counts the cells on each side of the middle one, so an even size draws as the odd size below
// it: 4 gives r = 1 and 3 cells across. The middle cell is always at pixel 7, because origin + r
// is 8 - 1. Size 5 covers pixels 5 to 9, and size 11 covers 2 to 12. For a round brush of size 5
// the test is against 4: (2, 0) is in and (2, 1), with 5, is out, which leaves 13 cells.
QPixmap BrushPicture(bool square, int size) {
    QPixmap pm = Blank(16);
    QPainter p(&pm);
    const int r = (size - 1) / 2;
    // cells of 1 pixel up to size 11, centred in the 16 x 16 picture
    const int origin = 8 - r - 1;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx)
            if (square || dx * dx + dy * dy <= r * r)
                p.drawRect(origin + r + dx, origin + r + dy, 1, 1);
    return pm;
}

// Works on a grid of 64 units; the 8 x 8 cells of 6 units fill 8 to 56, just inside the frame
// drawn last.
QPixmap AppIconPixmap(int size) {
    QPixmap pm = Blank(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 60, 110));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    // a grid of height-coloured cells, as the editor shows a map
    const int n = 8;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            // The sum lies between -2.4 and 2.4, which the next line maps to 0 to 255. The first
            // cell has h = 1, so t = 180 and the middle band gives the colour (140, 185, 70).
            const double h = std::sin(c * 0.7) + std::cos(r * 0.6) + 0.4 * std::sin((c + r) * 1.1);
            const int t = std::clamp(int((h + 2.4) / 4.8 * 255), 0, 255);
            // Within its band of t each formula keeps the channels at 255 or less, as QColor
            // requires; the highest is 232, at t = 255. A change to the limits or divisors has to
            // keep to that.
            QColor colour = t < 110   ? QColor(40, 90 + t / 2, 170 + t / 3)
                            : t < 190 ? QColor(70 + (t - 110), 150 + (t - 110) / 2, 70)
                                      : QColor(200 + (t - 190) / 2, 180, 120 + (t - 190));
            p.setBrush(colour);
            p.drawRect(QRectF(8 + c * 6, 8 + r * 6, 6, 6));
        }
    p.setPen(QPen(QColor(250, 250, 245), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(8, 8, 48, 48));
    return pm;
}

QIcon AppIcon() {
    QIcon icon;
    // Each size is painted on its own, not scaled from a larger picture.
    for (int s : {16, 32, 48, 64, 128})
        icon.addPixmap(AppIconPixmap(s));
    return icon;
}

} // namespace elev::ui
