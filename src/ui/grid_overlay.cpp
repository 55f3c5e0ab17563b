#include "ui/grid_overlay.h"

#include "model/page.h"
#include "model/rounding.h"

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

// The line a cell boundary (a canvas coordinate) carries at this zoom.
GridLine BoundaryKind(int64_t boundary, int32_t zoom) {
    if (OnPageBorder(boundary))
        return GridLine::Page;
    return zoom >= kCellGridZoom ? GridLine::Cell : GridLine::None;
}

// A line of black and white dashes, `dash` pixels each, white first, long enough for `length`
// pixels from any phase. Lines are copied from it unscaled, which the raster engine does much
// faster than it fills with a patterned brush.
const QImage& DashStrip(Qt::Orientation o, int dash, int length) {
    static QImage strips[2][2]; // [vertical][cell or page]
    QImage& strip = strips[o == Qt::Vertical][dash == kPageDash];
    const int needed = length + 4 * dash;
    if (strip.isNull() || std::max(strip.width(), strip.height()) < needed) {
        const int n = std::max(needed, 4096);
        strip = o == Qt::Vertical ? QImage(1, n, QImage::Format_RGB32)
                                  : QImage(n, 1, QImage::Format_RGB32);
        for (int i = 0; i < n; ++i) {
            const uint32_t c = (i / dash) % 2 ? 0xFF000000u : 0xFFFFFFFFu;
            strip.setPixel(o == Qt::Vertical ? 0 : i, o == Qt::Vertical ? i : 0, c);
        }
    }
    return strip;
}

} // namespace

// A column carries the west edge of its cell when it is that cell's first column, and the
// canvas's last column also carries the map's east edge, MinX.
GridLine GridColumnKind(const CanvasGeometry& g, int64_t column) {
    if (column < 0 || column >= g.widthPx())
        return GridLine::None;
    const int64_t x = g.cellAt(column, 0).x;
    GridLine kind = GridLine::None;
    if (g.cellRect(x, g.bounds.maxY).x == column)
        kind = BoundaryKind(x + 1, g.zoom);
    if (column == g.widthPx() - 1)
        kind = Stronger(kind, BoundaryKind(g.bounds.minX, g.zoom));
    return kind;
}

// Rows as columns: the north edge of a row's cell, and MinY on the last row.
GridLine GridRowKind(const CanvasGeometry& g, int64_t row) {
    if (row < 0 || row >= g.heightPx())
        return GridLine::None;
    const int64_t y = g.cellAt(0, row).y;
    GridLine kind = GridLine::None;
    if (g.cellRect(g.bounds.maxX, y).y == row)
        kind = BoundaryKind(y + 1, g.zoom);
    if (row == g.heightPx() - 1)
        kind = Stronger(kind, BoundaryKind(g.bounds.minY, g.zoom));
    return kind;
}

// The pixel (c, r) of a line with dashes of d pixels is white when c / d + r / d is even: the
// strip is entered at the phase of the line's position along it, shifted by one dash when
// the line's own position across is in an odd dash.
void PaintGrid(QPainter& p, const CanvasGeometry& g, const QRect& exposed) {
    const QRect area = exposed.intersected(QRect(0, 0, int(g.widthPx()), int(g.heightPx())));
    if (area.isEmpty())
        return;
    const int32_t z = g.zoom;
    auto verticalLine = [&](int c, int dash) {
        const QImage& strip = DashStrip(Qt::Vertical, dash, area.height());
        const int from = area.top() % (2 * dash) + (c / dash) % 2 * dash;
        p.drawImage(QRect(c, area.top(), 1, area.height()), strip,
                    QRect(0, from, 1, area.height()));
    };
    auto horizontalLine = [&](int r, int dash) {
        const QImage& strip = DashStrip(Qt::Horizontal, dash, area.width());
        const int from = area.left() % (2 * dash) + (r / dash) % 2 * dash;
        p.drawImage(QRect(area.left(), r, area.width(), 1), strip, QRect(from, 0, area.width(), 1));
    };
    // Candidates are the first pixel of each cell that `from .. to` reaches, and the canvas's
    // last pixel; cell borders first, so that page borders lie on top where both meet.
    auto eachLine = [&](int from, int to, auto&& firstPixelOf, auto&& kindAt, auto&& draw) {
        for (const GridLine pass : {GridLine::Cell, GridLine::Page}) {
            if (pass == GridLine::Cell && z < kCellGridZoom)
                continue;
            const int dash = pass == GridLine::Page ? kPageDash : kCellDash;
            for (int64_t pos = firstPixelOf(from); pos <= to; pos += z)
                if (pos >= from && kindAt(pos) == pass)
                    draw(int(pos), dash);
            // `to` may be the canvas's last pixel, which carries the far edge's line
            if (firstPixelOf(to) != to && kindAt(to) == pass)
                draw(to, dash);
        }
    };
    auto firstColumnOfCellAt = [&](int64_t c) {
        return g.cellRect(g.cellAt(c, 0).x, g.bounds.maxY).x;
    };
    auto firstRowOfCellAt = [&](int64_t r) {
        return g.cellRect(g.bounds.maxX, g.cellAt(0, r).y).y;
    };
    eachLine(
        area.left(), area.right(), firstColumnOfCellAt,
        [&](int64_t c) { return GridColumnKind(g, c); }, verticalLine);
    eachLine(
        area.top(), area.bottom(), firstRowOfCellAt, [&](int64_t r) { return GridRowKind(g, r); },
        horizontalLine);
}

} // namespace elev::ui
