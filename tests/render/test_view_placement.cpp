#include "render/canvas_geometry.h"

#include <gtest/gtest.h>

namespace elev {
namespace {

CanvasGeometry Geometry(GridBounds b, int32_t zoom) {
    CanvasGeometry g;
    g.bounds = b;
    g.zoom = zoom;
    return g;
}

// The cell brought to the middle is the cell drawn at the viewport's middle pixel, at every
// zoom, for cells on both sides of zero and at the map's corners, in odd and even viewports.
TEST(PlaceCellAtMiddle, PutsTheCellUnderTheMiddlePixel) {
    const GridBounds b{-192, 191, -64, 63};
    const CellPoint cells[] = {{0, 0}, {-1, -1}, {-192, -64}, {191, 63}, {-128, 5}, {64, -64}};
    for (int32_t z = kMinZoom; z <= kMaxZoom; z *= 2)
        for (const CellPoint& c : cells)
            for (auto [w, h] : {std::pair<int64_t, int64_t>{530, 449}, {1, 1}, {1920, 1080}}) {
                CanvasGeometry g = Geometry(b, z);
                PlaceCellAtMiddle(g, c, w, h);
                const int64_t px = ViewMiddle(w) - g.left, py = ViewMiddle(h) - g.top;
                EXPECT_EQ(g.cellAt(px, py), c) << "zoom " << z << " cell " << c.x << "," << c.y;
                // and the pixel lies in the middle of the cell's block, to within half a pixel
                const PixelRect r = g.cellRect(c.x, c.y);
                EXPECT_EQ(px - r.x, z / 2);
                EXPECT_EQ(py - r.y, z / 2);
            }
}

struct VisibleCase {
    const char* name;
    int32_t zoom;
    int64_t left, top, viewW, viewH;
    PixelRect part;
};

// The visible part in image pixels (cells), rounded outward to whole cells, and reaching past
// the image where the canvas leaves the viewport's background showing.
TEST(VisibleImagePart, CoversEveryCellTheViewportShows) {
    const VisibleCase cases[] = {
        {"canvas at the corner, zoom 1", 1, 0, 0, 530, 449, {0, 0, 530, 449}},
        {"canvas moved left and up by whole cells", 4, -40, -8, 400, 300, {10, 2, 100, 75}},
        {"part cells at both ends", 8, -4, -12, 20, 20, {0, 1, 3, 3}},
        {"canvas right of the viewport's left edge", 2, 100, 50, 300, 200, {-50, -25, 150, 100}},
        {"exact multiples at zoom 32", 32, -64, -32, 64, 32, {2, 1, 2, 1}},
    };
    for (const VisibleCase& c : cases) {
        CanvasGeometry g = Geometry({-64, 63, -64, 63}, c.zoom);
        g.left = c.left;
        g.top = c.top;
        EXPECT_EQ(VisibleImagePart(g, c.viewW, c.viewH), c.part) << c.name;
    }
}

} // namespace
} // namespace elev
