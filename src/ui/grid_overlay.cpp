#include "ui/grid_overlay.h"

#include "model/page.h"
#include "model/rounding.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace elev::ui {
namespace {

// A boundary between cells, given by its canvas coordinate: boundary X lies between cell X
// (to its left, west) and cell X - 1 (to its right). It is a page border when cell X is the
// first cell of its page counted from the east, where OffsetInPage is 0.
bool OnPageBorder(int64_t boundary) {
    const int64_t shifted = boundary + kPageSide / 2;
    return shifted - floorDiv(shifted, kPageSide) * kPageSide == 0;
}

GridLine Stronger(GridLine a, GridLine b) {
    return int(a) > int(b) ? a : b;
}

// The kind of line on pixel `pos` of an axis whose top (or left) edge is the coordinate
// `edge` (MaxX + 1 or MaxY + 1), with `cells` cells of `zoom` pixels.
GridLine LineKind(int64_t edge, int64_t cells, int32_t zoom, int64_t pos) {
    const int64_t extent = cells * zoom;
    if (pos < 0 || pos >= extent)
        return GridLine::None;
    GridLine kind = GridLine::None;
    auto consider = [&](int64_t boundary) {
        if (OnPageBorder(boundary))
            kind = Stronger(kind, GridLine::Page);
        else if (zoom >= kCellGridZoom)
            kind = Stronger(kind, GridLine::Cell);
    };
    if (pos % zoom == 0)
        consider(edge - pos / zoom);
    if (pos == extent - 1)
        consider(edge - cells); // the far edge, MinX or MinY
    return kind;
}

// A square of black and white tiles, `dash` pixels each; a one-pixel line filled with it
// alternates between the two colours every `dash` pixels.
QBrush DashBrush(int dash) {
    QImage tile(2 * dash, 2 * dash, QImage::Format_RGB32);
    for (int y = 0; y < tile.height(); ++y)
        for (int x = 0; x < tile.width(); ++x)
            tile.setPixel(x, y, ((x / dash + y / dash) % 2) ? 0xFF000000u : 0xFFFFFFFFu);
    return QBrush(tile);
}

} // namespace

GridLine GridColumnKind(const CanvasGeometry& g, int64_t column) {
    return LineKind(int64_t(g.bounds.maxX) + 1, g.bounds.width(), g.zoom, column);
}

GridLine GridRowKind(const CanvasGeometry& g, int64_t row) {
    return LineKind(int64_t(g.bounds.maxY) + 1, g.bounds.height(), g.zoom, row);
}

void PaintGrid(QPainter& p, const CanvasGeometry& g, const QRect& exposed) {
    const QRect area = exposed.intersected(QRect(0, 0, int(g.widthPx()), int(g.heightPx())));
    if (area.isEmpty())
        return;
    static const QBrush pageBrush = DashBrush(kPageDash);
    static const QBrush cellBrush = DashBrush(kCellDash);
    const int32_t z = g.zoom;
    p.save();
    p.setBrushOrigin(0, 0);
    // Candidates are the first pixel of each cell and the canvas's last pixel; cell borders
    // first, so that page borders lie on top where both meet.
    auto eachLine = [&](int from, int to, auto&& kindAt, auto&& draw) {
        for (const GridLine pass : {GridLine::Cell, GridLine::Page}) {
            if (pass == GridLine::Cell && z < kCellGridZoom)
                continue;
            const QBrush& brush = pass == GridLine::Page ? pageBrush : cellBrush;
            for (int64_t pos = -floorDiv(-from, z) * z; pos <= to; pos += z)
                if (kindAt(pos) == pass)
                    draw(int(pos), brush);
            // `to` may be the canvas's last pixel, which carries the far edge's line
            if (to % z != 0 && kindAt(to) == pass)
                draw(to, brush);
        }
    };
    eachLine(
        area.left(), area.right(), [&](int64_t c) { return GridColumnKind(g, c); },
        [&](int c, const QBrush& b) { p.fillRect(QRect(c, area.top(), 1, area.height()), b); });
    eachLine(
        area.top(), area.bottom(), [&](int64_t r) { return GridRowKind(g, r); },
        [&](int r, const QBrush& b) { p.fillRect(QRect(area.left(), r, area.width(), 1), b); });
    p.restore();
}

} // namespace elev::ui
