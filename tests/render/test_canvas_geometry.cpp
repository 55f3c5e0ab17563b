#include "render/canvas_geometry.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace elev {
namespace {

CanvasGeometry Geometry(GridBounds b, int32_t zoom, int64_t left = 0, int64_t top = 0) {
    CanvasGeometry g;
    g.bounds = b;
    g.zoom = zoom;
    g.left = left;
    g.top = top;
    return g;
}

TEST(CanvasGeometry, CellAtPixelFollowsThePixelCentreFormulaAtEveryZoom) {
    const GridBounds maps[] = {{-192, 191, -192, 191}, {5, 5, -7, -7}, {-64, -57, 70, 99}};
    for (const auto& b : maps)
        for (int32_t z = kMinZoom; z <= kMaxZoom; z *= 2) {
            const auto g = Geometry(b, z);
            for (int64_t p = -3 * z - 1; p <= 3 * z + 1; ++p) {
                const double X = b.maxX + 1.0 - (p + 0.5) / z;
                const double Y = b.maxY + 1.0 - (p + 0.5) / z;
                const CellPoint c = g.cellAt(p, p);
                EXPECT_EQ(c.x, int64_t(std::floor(X))) << "zoom " << z << " pixel " << p;
                EXPECT_EQ(c.y, int64_t(std::floor(Y))) << "zoom " << z << " pixel " << p;
            }
        }
}

TEST(CanvasGeometry, CornerPixelsBelongToTheCornerCells) {
    const GridBounds b{-200, 55, -9, 300};
    for (int32_t z = kMinZoom; z <= kMaxZoom; z *= 2) {
        const auto g = Geometry(b, z);
        EXPECT_EQ(g.cellAt(0, 0), (CellPoint{b.maxX, b.maxY}));
        EXPECT_EQ(g.cellAt(g.widthPx() - 1, g.heightPx() - 1), (CellPoint{b.minX, b.minY}));
        EXPECT_FALSE(g.onMap(g.cellAt(-1, 0)));
        EXPECT_FALSE(g.onMap(g.cellAt(0, g.heightPx())));
        // the block of a cell maps back to that cell on all four corners
        const PixelRect r = g.cellRect(-3, 7);
        EXPECT_EQ(g.cellAt(r.x, r.y), (CellPoint{-3, 7}));
        EXPECT_EQ(g.cellAt(r.x + r.w - 1, r.y + r.h - 1), (CellPoint{-3, 7}));
        EXPECT_EQ(g.cellAt(r.x + r.w, r.y), (CellPoint{-4, 7}));
    }
}

// Rectangles of cells and outline boxes (whose edges lie on cell borders) map to the pixels of
// exactly the cells they cover, also left of and above the canvas and at exact multiples of
// the zoom; each pixel rectangle maps back to its corner cells. The same holds on the way
// through the one-pixel-per-cell image.
TEST(CanvasGeometry, CellRectanglesAndOutlinesCoverTheirCellsPixels) {
    struct Case {
        GridBounds map;
        int32_t zoom;
        GridBounds cells;
        PixelRect pixels;
    };
    const Case cases[] = {
        {{-5, 4, -3, 6}, 1, {-5, 4, -3, 6}, {0, 0, 10, 10}},       // the whole map
        {{-5, 4, -3, 6}, 4, {-5, -5, -3, -3}, {36, 36, 4, 4}},     // the south-east corner cell
        {{-5, 4, -3, 6}, 8, {-2, 0, 1, 2}, {32, 32, 24, 16}},      // a block across zero
        {{-5, 4, -3, 6}, 32, {5, 6, 7, 8}, {-64, -64, 64, 64}},    // beyond the north-west edge
        {{-128, 127, -128, 127}, 2, {-128, -1, -128, -1}, {256, 256, 256, 256}}, // a whole page
    };
    for (const Case& k : cases) {
        const auto g = Geometry(k.map, k.zoom);
        EXPECT_EQ(g.cellsRect(k.cells), k.pixels) << k.cells << " zoom " << k.zoom;
        // The same cells as an outline box: west edge maxX + 1, north edge maxY + 1.
        EXPECT_EQ(g.outlineRect(int64_t(k.cells.maxX) + 1, int64_t(k.cells.maxY) + 1,
                                k.cells.width(), k.cells.height()),
                  k.pixels);
        const PixelRect& r = k.pixels;
        EXPECT_EQ(g.cellAt(r.x, r.y), (CellPoint{k.cells.maxX, k.cells.maxY}));
        EXPECT_EQ(g.cellAt(r.x + r.w - 1, r.y + r.h - 1), (CellPoint{k.cells.minX, k.cells.minY}));
        EXPECT_EQ(g.imageColumnOf(k.cells.maxX) * k.zoom, r.x);
        EXPECT_EQ(g.imageRowOf(k.cells.maxY) * k.zoom, r.y);
        const PixelRect image = g.imageRectOf(k.cells);
        EXPECT_EQ(g.canvasRectOfImage(image), k.pixels);
        EXPECT_EQ(g.cellOfImagePixel(image.x, image.y), (CellPoint{k.cells.maxX, k.cells.maxY}));
        EXPECT_EQ(g.cellOfImagePixel(image.x + image.w - 1, image.y + image.h - 1),
                  (CellPoint{k.cells.minX, k.cells.minY}));
    }
}

TEST(CanvasGeometry, PressPointRoundsHalvesToEven) {
    // At zoom 1 a pixel centre always lies on a half: MaxX + 1 - (px + 1/2).
    EXPECT_EQ(Geometry({-5, 0, -5, 1}, 1).pressPointAt(0, 0), (CellPoint{0, 2}));   // 0.5, 1.5
    EXPECT_EQ(Geometry({-5, 0, -5, 1}, 1).pressPointAt(1, 1), (CellPoint{0, 0}));   // -0.5, 0.5
    EXPECT_EQ(Geometry({-5, 0, -5, 1}, 1).pressPointAt(3, 3), (CellPoint{-2, -2})); // -2.5, -1.5
    // At zoom 4 pixel 1 is 3/8 into the first cell: 1 - 0.375 rounds to 1.
    EXPECT_EQ(Geometry({-5, 0, -5, 0}, 4).pressPointAt(1, 2), (CellPoint{1, 0}));
    EXPECT_EQ(Geometry({-5, 0, -5, 0}, 4).pressPointAt(-5, -5), (CellPoint{2, 2}));
}

TEST(CanvasGeometry, ImageSpanCoversExactlyTheVisibleCells) {
    const auto g = Geometry({0, 99, 0, 49}, 8); // 800 x 400 pixels
    EXPECT_EQ(ImageSpanFor(g, {0, 0, 800, 400}), (PixelRect{0, 0, 100, 50}));
    EXPECT_EQ(ImageSpanFor(g, {7, 8, 2, 1}), (PixelRect{0, 1, 2, 1}));
    EXPECT_EQ(ImageSpanFor(g, {-50, -50, 60, 60}), (PixelRect{0, 0, 2, 2}));
    EXPECT_EQ(ImageSpanFor(g, {790, 390, 100, 100}), (PixelRect{98, 48, 2, 2}));
    EXPECT_EQ(ImageSpanFor(g, {800, 0, 10, 10}), PixelRect{});
    EXPECT_EQ(ImageSpanFor(g, {-20, 0, 20, 10}), PixelRect{});
    EXPECT_EQ(ImageSpanFor(g, {0, 0, 0, 10}), PixelRect{});
    // painted back at the zoom, a span covers the exposed pixels that lie on the canvas
    const PixelRect exposed[] = {{7, 8, 2, 1}, {-50, -50, 60, 60}, {790, 390, 100, 100}};
    for (const PixelRect& e : exposed) {
        const PixelRect painted = g.canvasRectOfImage(ImageSpanFor(g, e));
        EXPECT_LE(painted.x, std::max<int64_t>(e.x, 0)) << e;
        EXPECT_LE(painted.y, std::max<int64_t>(e.y, 0)) << e;
        EXPECT_GE(painted.x + painted.w, std::min(e.x + e.w, g.widthPx())) << e;
        EXPECT_GE(painted.y + painted.h, std::min(e.y + e.h, g.heightPx())) << e;
    }
}

TEST(CanvasGeometry, ViewCentreIsLimitedXFirstThenY) {
    const GridBounds b{-64, 63, 0, 127};
    EXPECT_EQ(LimitToMap({500, -3}, b), (CellPoint{63, 0}));
    EXPECT_EQ(LimitToMap({-500, 900}, b), (CellPoint{-64, 127}));
    EXPECT_EQ(LimitToMap({1, 2}, b), (CellPoint{1, 2}));
    // the map point just past the west edge (MaxX + 1) is pulled onto MaxX
    EXPECT_EQ(LimitToMap({64, 128}, b), (CellPoint{63, 127}));
}

TEST(CanvasGeometry, PlacementPutsTheCentrePointAtTheViewportMiddle) {
    auto g = Geometry({-64, 63, -64, 63}, 4);
    PlaceAround(g, {10, -20}, 530, 449);
    EXPECT_EQ(g.left, 265 - (64 - 10) * 4);
    EXPECT_EQ(g.top, 224 - (64 + 20) * 4);
    EXPECT_EQ(PointAtViewMiddle(g, 530, 449), (CellPoint{10, -20}));
}

TEST(CanvasGeometry, ZoomingInKeepsTheMiddlePointWithinOneCell) {
    auto g = Geometry({-64, 63, -64, 63}, 1);
    CentreInView(g, 526, 445);
    for (int32_t z = 1; z < kMaxZoom; z *= 2) {
        const CellPoint before = PointAtViewMiddle(g, 526, 445);
        g.zoom = z * 2;
        PlaceAround(g, LimitToMap(before, g.bounds), 526, 445);
        const CellPoint after = PointAtViewMiddle(g, 526, 445);
        EXPECT_LE(std::abs(after.x - before.x), 1);
        EXPECT_LE(std::abs(after.y - before.y), 1);
    }
}

TEST(CanvasGeometry, CentreGivesNegativeCornerForLargeCanvas) {
    auto g = Geometry({-64, 63, -64, 63}, 8); // 1024 pixels square
    CentreInView(g, 526, 445);
    EXPECT_EQ(g.left, 263 - 512);
    EXPECT_EQ(g.top, 222 - 512);
    g.zoom = 1;
    CentreInView(g, 526, 445);
    EXPECT_EQ(g.left, 263 - 64);
    EXPECT_EQ(g.top, 222 - 64);
}

TEST(CanvasGeometry, ReachabilityClampsRunInOrder) {
    auto g = Geometry({0, 9, 0, 9}, 1, 1000, 1000);
    KeepCornerReachable(g, 500, 400);
    EXPECT_EQ(g.left, 480);
    EXPECT_EQ(g.top, 380);
    g.left = -1000;
    g.top = -1000;
    KeepCornerReachable(g, 500, 400); // only the right and bottom edges are checked here
    EXPECT_EQ(g.left, -1000);
    KeepCanvasReachable(g, 500, 400);
    EXPECT_EQ(g.left, 10);
    EXPECT_EQ(g.top, 10);
    // a viewport narrower than 20 pixels: the far-side clamp wins, as it runs last
    g.left = 50;
    KeepCanvasReachable(g, 15, 400);
    EXPECT_EQ(g.left, 10);
}

TEST(CanvasGeometry, ZoomAboutPointKeepsTheCellUnderThePointer) {
    auto g = Geometry({-100, 99, -50, 49}, 1, -37, 12);
    const int64_t vx = 301, vy = 77;
    const CellPoint under = g.cellAt(vx - g.left, vy - g.top);
    for (int32_t z : {2, 4, 8, 16, 32, 16, 8, 4, 2, 1}) {
        ZoomAboutPoint(g, z, vx, vy);
        EXPECT_EQ(g.zoom, z);
        EXPECT_EQ(g.cellAt(vx - g.left, vy - g.top), under) << "zoom " << z;
    }
    EXPECT_EQ(g.left, -37); // in and out again lands on the same pixel
    EXPECT_EQ(g.top, 12);
}

} // namespace
} // namespace elev
