/*
 * Turns canvas or viewport pixels into image columns, rows and map points, and moves or zooms the
 * canvas by rewriting left, top and zoom in the caller's CanvasGeometry. Columns grow as x falls,
 * so placements measure from maxX and maxY. Subtracting left and top takes a viewport pixel to a
 * canvas pixel; dividing that by zoom, which must not be 0, gives the column and row.
 */
#include "render/canvas_geometry.h"

#include <algorithm>

namespace elev {

PixelRect ImageSpanFor(const CanvasGeometry& g, const PixelRect& r) {
    if (r.w <= 0 || r.h <= 0)
        return {};
    const int64_t firstCol = std::max<int64_t>(g.columnAt(r.x), 0);
    // The last pixel is x + w - 1, so a span does not take in the cell after it: at zoom 4, x = 3
    // and w = 5 end at pixel 7, column 1.
    const int64_t lastCol = std::min<int64_t>(g.columnAt(r.x + r.w - 1), g.bounds.width() - 1);
    const int64_t firstRow = std::max<int64_t>(g.rowAt(r.y), 0);
    const int64_t lastRow = std::min<int64_t>(g.rowAt(r.y + r.h - 1), g.bounds.height() - 1);
    if (firstCol > lastCol || firstRow > lastRow)
        return {};
    return {firstCol, firstRow, lastCol - firstCol + 1, lastRow - firstRow + 1};
}

CellPoint LimitToMap(CellPoint c, const GridBounds& b) {
    if (c.x > b.maxX)
        c.x = b.maxX;
    if (c.x < b.minX)
        c.x = b.minX;
    if (c.y > b.maxY)
        c.y = b.maxY;
    if (c.y < b.minY)
        c.y = b.minY;
    return c;
}

void PlaceAround(CanvasGeometry& g, CellPoint c, int64_t viewW, int64_t viewH) {
    g.left = ViewMiddle(viewW) - (int64_t(g.bounds.maxX) + 1 - c.x) * g.zoom;
    g.top = ViewMiddle(viewH) - (int64_t(g.bounds.maxY) + 1 - c.y) * g.zoom;
}

CellPoint PointAtViewMiddle(const CanvasGeometry& g, int64_t viewW, int64_t viewH) {
    const double z = g.zoom;
    // Solves PlaceAround's formula for the centre: with maxX 9, zoom 4, width 100 and left 30 this
    // is (40 - 50 + 30) / 4 = 5.
    const double cx =
        (z * (double(g.bounds.maxX) + 1) - double(ViewMiddle(viewW)) + double(g.left)) / z;
    const double cy =
        (z * (double(g.bounds.maxY) + 1) - double(ViewMiddle(viewH)) + double(g.top)) / z;
    return {nearestInt(cx), nearestInt(cy)};
}

void PlaceCellAtMiddle(CanvasGeometry& g, CellPoint cell, int64_t viewW, int64_t viewH) {
    g.left = ViewMiddle(viewW) - (int64_t(g.bounds.maxX) - cell.x) * g.zoom - g.zoom / 2;
    g.top = ViewMiddle(viewH) - (int64_t(g.bounds.maxY) - cell.y) * g.zoom - g.zoom / 2;
}

PixelRect VisibleImagePart(const CanvasGeometry& g, int64_t viewW, int64_t viewH) {
    // Flooring matters when the canvas starts inside the viewport: left 10 at zoom 4 gives
    // floorDiv(-10, 4) = -3, a column beside the image.
    const int64_t x0 = floorDiv(-g.left, g.zoom), y0 = floorDiv(-g.top, g.zoom);
    const int64_t x1 = floorDiv(viewW - 1 - g.left, g.zoom);
    const int64_t y1 = floorDiv(viewH - 1 - g.top, g.zoom);
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void CentreInView(CanvasGeometry& g, int64_t viewW, int64_t viewH) {
    g.top = ViewMiddle(viewH) - floorDiv(g.heightPx(), 2);
    g.left = ViewMiddle(viewW) - floorDiv(g.widthPx(), 2);
}

void KeepCornerReachable(CanvasGeometry& g, int64_t viewW, int64_t viewH) {
    if (g.left > viewW - 20)
        g.left = viewW - 20;
    if (g.top > viewH - 20)
        g.top = viewH - 20;
}

void KeepCanvasReachable(CanvasGeometry& g, int64_t viewW, int64_t viewH) {
    KeepCornerReachable(g, viewW, viewH);
    // Runs after the corner limit, so this one wins when a tiny viewport and canvas cannot meet
    // both.
    if (g.left + g.widthPx() < 20)
        g.left = 20 - g.widthPx();
    if (g.top + g.heightPx() < 20)
        g.top = 20 - g.heightPx();
}

void ZoomAboutPoint(CanvasGeometry& g, int32_t newZoom, int64_t vx, int64_t vy) {
    const int64_t px = vx - g.left;
    const int64_t py = vy - g.top;
    const int64_t col = g.columnAt(px);
    const int64_t row = g.rowAt(py);
    const int64_t inCellX = px - col * g.zoom;
    const int64_t inCellY = py - row * g.zoom;
    // From zoom 4 to 8 with left 10 and vx 23: px is 13, column 3, 1 pixel in; newPx is 24 + 2 =
    // 26 and left becomes -3. The old zoom is needed up to here, so it is replaced afterwards.
    const int64_t newPx = col * newZoom + floorDiv(inCellX * newZoom, g.zoom);
    const int64_t newPy = row * newZoom + floorDiv(inCellY * newZoom, g.zoom);
    g.zoom = newZoom;
    g.left = vx - newPx;
    g.top = vy - newPy;
}

} // namespace elev
