#include "clipboard/paste_layer.h"
#include "render/canvas_geometry.h"
#include "support/undo_snapshot.h"

#include <gtest/gtest.h>

namespace elev {
namespace {

const MouseButtons kRight = MouseButtons::Right();

CellGrid Patterned(const GridBounds& b) {
    CellGrid g(b);
    for (int32_t y = b.minY; y <= b.maxY; ++y)
        for (int32_t x = b.minX; x <= b.maxX; ++x)
            g.at(x, y) = Cell{x * 1000 + y, uint8_t(x & 63), uint8_t(y & 3), (x ^ y) % 5 == 0};
    return g;
}

// A layer copied from x 2..5, y 5..8 of the map 0..19 x 0..19 (L = 6, T = 9).
struct CopiedLayer : ::testing::Test {
    GridBounds bounds{0, 19, 0, 19};
    CellGrid map = Patterned(bounds);
    PasteLayer layer;
    void SetUp() override { ASSERT_TRUE(layer.copyFrom(map, {2, 5, 5, 8})); }
};

TEST_F(CopiedLayer, CopyTakesTheSelectionAndLiesOverIt) {
    EXPECT_EQ(layer.buffer().bounds(), (GridBounds{0, 3, 0, 3}));
    EXPECT_EQ(layer.buffer().at(0, 0), map.at(2, 5));
    EXPECT_EQ(layer.buffer().at(3, 3), map.at(5, 8));
    EXPECT_EQ(layer.buffer().at(1, 2), map.at(3, 7));
    EXPECT_EQ(layer.geometry(), (OutlineBox{6, 9, 4, 4}));
    EXPECT_EQ(layer.cellsCovered(), (GridBounds{2, 5, 5, 8}));
    EXPECT_EQ(layer.origin(), (CanvasPoint{6, 9}));
    EXPECT_EQ(TextForShift(layer), "N 0  W 0");
    EXPECT_EQ(TextForPaste(layer), " N 8 - W 5   N 5 - W 2");
    EXPECT_EQ(layer.state(), LayerState::FromCopy);
    EXPECT_TRUE(layer.commandsEnabled());
    EXPECT_TRUE(layer.saveFragmentEnabled());
    EXPECT_FALSE(layer.isFragment());
    EXPECT_EQ(layer.rotationCount(), 0);
}

TEST_F(CopiedLayer, CopyOfTheSameSizeElsewhereReplacesEveryElement) {
    // A block of the same size keeps its storage; nothing of the old content may survive.
    CellGrid& block = layer.buffer();
    block.at(2, 1).hole = !block.at(2, 1).hole;
    ASSERT_TRUE(layer.copyFrom(map, {10, 13, 11, 14}));
    for (int32_t j = 0; j < 4; ++j)
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(layer.buffer().at(i, j), map.at(10 + i, 11 + j));
    EXPECT_EQ(layer.geometry(), (OutlineBox{14, 15, 4, 4}));
    ASSERT_TRUE(layer.copyFrom(map, {0, 19, 0, 0})); // another size
    EXPECT_EQ(layer.buffer().bounds(), (GridBounds{0, 19, 0, 0}));
    EXPECT_EQ(layer.buffer().at(19, 0), map.at(19, 0));
}

TEST(PasteLayer, StartsAsTwoByTwoZeroCellsWithoutLayer) {
    PasteLayer layer;
    EXPECT_EQ(layer.buffer(), CellGrid::block(2, 2));
    EXPECT_FALSE(layer.floating());
    EXPECT_FALSE(layer.commandsEnabled());
    EXPECT_FALSE(layer.saveFragmentEnabled());
    CellGrid map(GridBounds{0, 3, 0, 3});
    EXPECT_FALSE(layer.commit(map).has_value()); // nothing floats
}

TEST(PasteLayer, CopyOfOneCellAndRefusedCopies) {
    const CellGrid map = Patterned({-4, 4, -4, 4});
    PasteLayer layer;
    ASSERT_TRUE(layer.copyFrom(map, {-4, -4, 4, 4}));
    EXPECT_EQ(layer.buffer().bounds(), (GridBounds{0, 0, 0, 0}));
    EXPECT_EQ(layer.buffer().at(0, 0), map.at(-4, 4));
    EXPECT_EQ(layer.geometry(), (OutlineBox{-3, 5, 1, 1}));
    const PasteLayer before = layer;
    EXPECT_FALSE(layer.copyFrom(map, {3, 5, 0, 0}));        // leaves the map
    EXPECT_FALSE(layer.copyFrom(CellGrid{}, {0, 0, 0, 0})); // no map loaded
    EXPECT_EQ(layer.buffer(), before.buffer());
    EXPECT_EQ(layer.geometry(), before.geometry());
}

TEST_F(CopiedLayer, GrabInTheEasternHalfMovesCellForCell) {
    const LayerPress p = layer.press(1.3, 1.3, kRight);
    EXPECT_TRUE(p.overElement);
    EXPECT_TRUE(p.grabbed);
    EXPECT_EQ(layer.grabPoint(), (CanvasPoint{1, 1}));
    const LayerMove m = layer.move(2.3, 1.3, kRight, bounds); // one cell west
    EXPECT_TRUE(m.dragged);
    EXPECT_TRUE(m.positionChanged);
    EXPECT_EQ(layer.left(), 7);
    EXPECT_EQ(layer.top(), 9);
    EXPECT_EQ(TextForShift(layer), "N 0  W 1");
    // The pointer is over the grabbed element again: the layer stays.
    const LayerMove again = layer.move(1.3, 1.3, kRight, bounds);
    EXPECT_FALSE(again.positionChanged);
    EXPECT_EQ(layer.left(), 7);
}

TEST_F(CopiedLayer, GrabInTheWesternHalfEndsOneCellFurtherEast) {
    layer.press(1.7, 1.2, kRight); // grab (2, 1): nearest, not floor
    EXPECT_EQ(layer.grabPoint(), (CanvasPoint{2, 1}));
    layer.move(0.7, 1.2, kRight, bounds); // one cell east
    EXPECT_EQ(layer.left(), 4);           // two cells east
    PasteLayer other;
    other.copyFrom(map, {2, 5, 5, 8});
    other.press(1.7, 1.2, kRight);
    other.move(2.7, 1.2, kRight, bounds); // one cell west
    EXPECT_EQ(other.left(), 6);           // where it was
    // Halves go to even: 2.5 grabs 2, 1.5 grabs 2.
    other.press(2.5, 1.5, kRight);
    EXPECT_EQ(other.grabPoint(), (CanvasPoint{2, 2}));
}

TEST_F(CopiedLayer, MovedNorthAndEastTexts) {
    layer.press(0.2, 0.2, kRight);
    layer.move(-2.0 + 0.2, 3.2, kRight, bounds); // pointer beyond the layer's east edge
    EXPECT_EQ(layer.geometry(), (OutlineBox{4, 12, 4, 4}));
    EXPECT_EQ(TextForPaste(layer), " N 11 - W 3   N 8 - W 0");
    EXPECT_EQ(TextForShift(layer), "N 3  E 2");
}

TEST_F(CopiedLayer, TheFourClampsKeepOneColumnAndRowOverTheMap) {
    struct Case {
        double u, v;
        int64_t left, top;
    };
    const Case cases[] = {
        {-100, 0, 1, 9}, // far east: westmost column on MinX
        {100, 0, 23, 9}, // far west: eastmost column on MaxX (L - W = 19)
        {0, -100, 6, 1}, // far south
        {0, 100, 6, 23}, // far north
        {-1e30, 1e30, 1, 23},
    };
    for (const Case& k : cases) {
        PasteLayer l = layer;
        l.press(0.2, 0.2, kRight);
        l.move(k.u, k.v, kRight, bounds);
        EXPECT_EQ(l.left(), k.left) << k.u << "," << k.v;
        EXPECT_EQ(l.top(), k.top) << k.u << "," << k.v;
    }
}

TEST_F(CopiedLayer, CommitWritesOnlyTheCellsOverTheMap) {
    layer.press(0.2, 0.2, kRight);
    layer.move(-100, 0, kRight, bounds); // L = 1: only the westmost column over MinX
    ASSERT_EQ(layer.left(), 1);
    const CellGrid before = map;
    const auto written = layer.commit(map);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, (GridBounds{0, 0, 5, 8}));
    for (int32_t y = 0; y <= 19; ++y)
        for (int32_t x = 0; x <= 19; ++x) {
            const bool in = x == 0 && y >= 5 && y <= 8;
            EXPECT_EQ(map.at(x, y), in ? layer.buffer().at(3, y - 5) : before.at(x, y));
        }
    EXPECT_FALSE(layer.floating());
    EXPECT_FALSE(layer.commandsEnabled());
    EXPECT_FALSE(layer.saveFragmentEnabled());
    EXPECT_EQ(layer.buffer().width(), 4);                     // the block survives the commit
    EXPECT_EQ(TextForPaste(layer), " N 8 - W 0   N 5 - E 3"); // texts keep the last position
    EXPECT_FALSE(layer.commit(map).has_value());              // Paste is disabled until next Copy
}

TEST(PasteLayer, CommitOverwritesHolesBothWaysAndUndoTakesItBack) {
    const GridBounds b{-8, 7, -8, 7};
    CellGrid map(b);
    map.at(0, 0).hole = true;
    map.at(1, 0) = Cell{5, 6, 1, false};
    PasteLayer layer;
    CellGrid block = CellGrid::block(2, 1);
    block.at(0, 0) = Cell{-300, 2, 3, false};                // clears the map's hole
    block.at(1, 0) = Cell{700, 9, 0, true};                  // sets one
    ASSERT_TRUE(layer.loadFragment(std::move(block), 2, 1)); // over cells 0..1 x 0
    UndoSnapshot undo;
    undo.reset(b);
    const CellGrid before = map;
    undo.save(map); // the caller's snapshot
    const auto written = layer.commit(map);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(*written, (GridBounds{0, 1, 0, 0}));
    EXPECT_EQ(map.at(0, 0), (Cell{-300, 2, 3, false}));
    EXPECT_EQ(map.at(1, 0), (Cell{700, 9, 0, true}));
    undo.restore(map);
    EXPECT_EQ(map, before);
    EXPECT_FALSE(layer.floating()); // the layer does not come back
}

TEST(PasteLayer, LayerLargerThanTheMapCommitsThePartOverIt) {
    const GridBounds b{0, 9, 0, 9};
    CellGrid map(b);
    PasteLayer layer;
    CellGrid block = CellGrid::block(30, 3);
    for (int32_t i = 0; i < 30; ++i)
        block.at(i, 1).height = i + 1;
    ASSERT_TRUE(layer.loadFragment(std::move(block), 30, 5)); // columns 0..29, rows 2..4
    // Each column of the layer can be brought onto the map's west edge.
    layer.press(0.5, 0.5, kRight); // grab (0, 0)
    layer.move(-100, 0.5, kRight, b);
    EXPECT_EQ(layer.left(), 1);     // column 29 on MinX
    layer.press(29.5, 0.5, kRight); // grab (30, 0) in layer coordinates
    layer.move(100, 0.5, kRight, b);
    EXPECT_EQ(layer.left(), 39); // column 0 on MaxX
    layer.press(20.5, 0.5, kRight);
    layer.move(15.5, 0.5, kRight, b); // five cells east
    ASSERT_EQ(layer.left(), 34);      // columns 4..33
    const auto w = layer.commit(map);
    ASSERT_TRUE(w.has_value());
    EXPECT_EQ(*w, (GridBounds{4, 9, 2, 4}));
    for (int32_t x = 4; x <= 9; ++x)
        EXPECT_EQ(map.at(x, 3).height, x - 4 + 1);
    EXPECT_EQ(map.at(3, 3).height, 0);
}

TEST_F(CopiedLayer, MovesWithinOneElementAreIgnoredAndEdgePressesSkipped) {
    LayerMove m = layer.move(2.5, 2.5, MouseButtons::None(), bounds);
    EXPECT_TRUE(m.overElement);
    EXPECT_EQ(m.element, (ElementPos{2, 2}));
    EXPECT_EQ(layer.lastCell(), (ElementPos{2, 2}));
    m = layer.move(2.9, 2.1, kRight, bounds);
    EXPECT_TRUE(m.ignored);
    EXPECT_FALSE(m.dragged);
    EXPECT_EQ(layer.left(), 6);
    // Outside the elements: no tools, no cell info, but a right drag still moves.
    layer.press(4.0, 1.0, MouseButtons::Left());
    EXPECT_FALSE(layer.press(4.0, 1.0, MouseButtons::Left()).overElement);
    EXPECT_FALSE(layer.press(-0.01, 1.0, kRight).overElement);
    m = layer.move(-0.5, 2.5, kRight, bounds);
    EXPECT_FALSE(m.overElement);
    EXPECT_TRUE(m.dragged);
}

TEST(PasteLayer, FragmentLoadAndShiftText) {
    const GridBounds b{0, 19, 0, 19};
    PasteLayer layer;
    CellGrid copyMap = Patterned(b);
    layer.copyFrom(copyMap, {0, 1, 0, 1});
    layer.setRotationCount(2);
    CellGrid block = CellGrid::block(3, 2);
    ASSERT_TRUE(layer.loadFragment(std::move(block), 10, 10));
    EXPECT_EQ(layer.state(), LayerState::FromFragment);
    EXPECT_TRUE(layer.isFragment());
    EXPECT_TRUE(layer.saveFragmentEnabled()); // as it was
    EXPECT_EQ(layer.rotationCount(), 2);      // kept
    EXPECT_EQ(TextForShift(layer), "");
    layer.press(0.5, 0.5, kRight);
    layer.move(2.5, 1.5, kRight, b);
    EXPECT_EQ(TextForShift(layer), "");
    EXPECT_EQ(TextForPaste(layer), " N 10 - W 11   N 9 - W 9");
    EXPECT_FALSE(layer.loadFragment(CellGrid(GridBounds{1, 2, 0, 0}), 0, 0)); // not zero-based
    EXPECT_FALSE(layer.loadFragment(CellGrid{}, 0, 0));

    PasteLayer fresh; // a fragment as the first layer keeps Save fragment disabled
    fresh.loadFragment(CellGrid::block(1, 1), 1, 1);
    EXPECT_FALSE(fresh.saveFragmentEnabled());
    EXPECT_TRUE(fresh.commandsEnabled());
    fresh.mapLoaded();
    EXPECT_FALSE(fresh.floating());
}

TEST(PasteLayer, PixelGeometry) {
    const GridBounds b{-64, 63, -64, 63};
    PasteLayer layer;
    layer.loadFragment(CellGrid::block(3, 2), 10, -20); // columns 7..9, rows -22..-21
    // on the canvas: left (MaxX + 1 - L)·Z, top (MaxY + 1 - T)·Z, W·Z by H·Z
    const OutlineBox box = layer.geometry();
    EXPECT_EQ((CanvasGeometry{b, 4}.outlineRect(box.left, box.top, box.width, box.height)),
              (PixelRect{(64 - 10) * 4, (64 + 20) * 4, 12, 8}));
    // element (i, j) in the layer's own geometry: columns (U1 - i)·Z .., rows (U2 - j)·Z ..
    const CanvasGeometry own{layer.buffer().bounds(), 4};
    EXPECT_EQ(own.cellRect(0, 0), (PixelRect{8, 4, 4, 4})); // bottom-right
    EXPECT_EQ(own.cellRect(2, 1), (PixelRect{0, 0, 4, 4})); // top-left
    const auto [u, v] = LayerPointOfPixel(layer, 11, 7, 4);              // bottom-right pixel
    EXPECT_DOUBLE_EQ(u, 3 - 11.5 / 4);
    EXPECT_DOUBLE_EQ(v, 2 - 7.5 / 4);
    const LayerPress p = layer.press(u, v, MouseButtons::Left());
    EXPECT_EQ(p.element, (ElementPos{0, 0}));
    const auto [u2, v2] = LayerPointOfPixel(layer, 0, 0, 4);
    EXPECT_EQ(layer.press(u2, v2, MouseButtons::Left()).element, (ElementPos{2, 1}));
}

TEST(PasteLayer, FragmentPlacementAndItsClamps) {
    const GridBounds b{-64, 63, -64, 63}; // 128 x 128
    // Canvas at zoom 1 centred in a 530 x 449 viewport: left 201, top 160.
    CanvasPoint p = PlaceFragment(530, 449, 201, 160, 1, b, 4, 4);
    EXPECT_EQ(p, (CanvasPoint{-1, -2})); // floor(63 - 64) and floor(63 - 64.5)
    // At zoom 2 the offsets halve before the floor.
    p = PlaceFragment(530, 449, 201 - 128, 160 - 128, 2, b, 4, 4);
    EXPECT_EQ(p, (CanvasPoint{-33, -34})); // floor(63 - 192 / 2), floor(63 - 192.5 / 2)
    // Viewport centre far north-west of the map: left and top held at MaxX and MaxY.
    p = PlaceFragment(530, 449, 5000, 5000, 1, b, 4, 4);
    EXPECT_EQ(p, (CanvasPoint{63, 63}));
    // Far south-east: the eastmost column and southmost row stay one past MinX and MinY.
    p = PlaceFragment(530, 449, -5000, -5000, 1, b, 4, 3);
    EXPECT_EQ(p, (CanvasPoint{-64 + 1 + 4, -64 + 1 + 3}));
    // A block wider than the map reaches past the west edge.
    p = PlaceFragment(530, 449, 201, 160, 1, b, 200, 2);
    EXPECT_EQ(p.x, -64 + 1 + 200);
    // A map one cell wide: still overlapping (the last clamps pull it back).
    const GridBounds narrow{5, 5, -7, 8};
    p = PlaceFragment(100, 100, 0, 0, 1, narrow, 1, 1);
    EXPECT_GE(p.x - 1, 5);
    EXPECT_LE(p.x - 1, 5);
}

// Each clamp at its boundary: a layer whose edge column or row lies exactly on the map's edge
// stays, one cell further out it is moved back by that cell.
TEST_F(CopiedLayer, TheClampsAtTheirExactBoundaries) {
    struct Case {
        int64_t left, top;     // placed at
        int64_t wantLeft, wantTop;
    };
    const Case cases[] = {
        {1, 9, 1, 9},   // westmost column (L - 1) on MinX: stays
        {0, 9, 1, 9},   // one further east: moved
        {6, 1, 6, 1},   // northmost row (T - 1) on MinY: stays
        {6, 0, 6, 1},   // one further south: moved
        {23, 9, 23, 9}, // eastmost column (L - W) on MaxX: stays
        {24, 9, 23, 9}, // one further west: moved
        {6, 23, 6, 23}, // southmost row (T - H) on MaxY: stays
        {6, 24, 6, 23}, // one further north: moved
    };
    for (const Case& k : cases) {
        PasteLayer l = layer;
        l.placeAt(k.left, k.top);
        l.pullOntoMap(bounds);
        EXPECT_EQ(l.left(), k.wantLeft) << k.left << "," << k.top;
        EXPECT_EQ(l.top(), k.wantTop) << k.left << "," << k.top;
    }
}

TEST_F(CopiedLayer, PullOntoASmallerMap) {
    const GridBounds smaller{10, 19, 10, 19};
    layer.pullOntoMap(smaller);
    EXPECT_EQ(layer.left(), 11);
    EXPECT_EQ(layer.top(), 11);
}

} // namespace
} // namespace elev
