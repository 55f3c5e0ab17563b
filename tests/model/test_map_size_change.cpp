#include "model/info_line.h"
#include "model/map_size_change.h"

#include <gtest/gtest.h>
#include <limits>

namespace elev {
namespace {

constexpr GridBounds kOnePage{-64, 63, -64, 63};

// Every cell carries its own coordinates, so that a cell kept at the wrong place shows.
Cell Marker(int32_t x, int32_t y) {
    return Cell{x * 4096 + y, uint8_t(x & 63), uint8_t(y & 3), ((x ^ y) & 1) != 0};
}

CellGrid MarkedMap(const GridBounds& b) {
    CellGrid g(b);
    for (int32_t y = b.minY; y <= b.maxY; ++y)
        for (int32_t x = b.minX; x <= b.maxX; ++x)
            g.at(x, y) = Marker(x, y);
    return g;
}

// Every cell of the new map: the old cell where the old map had one, otherwise a zero cell.
void ExpectKeptAndZeroed(const CellGrid& resized, const GridBounds& old) {
    const GridBounds& b = resized.bounds();
    for (int32_t y = b.minY; y <= b.maxY; ++y)
        for (int32_t x = b.minX; x <= b.maxX; ++x) {
            const Cell want = old.contains(x, y) ? Marker(x, y) : Cell{};
            ASSERT_EQ(resized.at(x, y), want) << x << "," << y;
        }
}

TEST(PageButtons, OnePageMapRefusesEveryRemovalAndLeavesThePendingBounds) {
    for (MapSide side : {MapSide::North, MapSide::West, MapSide::East, MapSide::South}) {
        GridBounds pending = kOnePage;
        EXPECT_EQ(RemovePage(pending, side), PageButtonOutcome::RefusedMinimum);
        EXPECT_EQ(pending, kOnePage);
    }
    EXPECT_EQ(kMinimumPageMessage, "This is minimum,\r\n 128 cells(one page) at last.");
}

TEST(PageButtons, EachButtonMovesItsOwnBoundByOnePage) {
    struct Case {
        MapSide side;
        bool add;
        GridBounds want;
    };
    const GridBounds start{-64, 191, -64, 191}; // two pages each way
    const Case cases[] = {
        {MapSide::North, true, {-64, 191, -64, 319}}, {MapSide::West, true, {-64, 319, -64, 191}},
        {MapSide::East, true, {-192, 191, -64, 191}}, {MapSide::South, true, {-64, 191, -192, 191}},
        {MapSide::North, false, {-64, 191, -64, 63}}, {MapSide::West, false, {-64, 63, -64, 191}},
        {MapSide::East, false, {64, 191, -64, 191}},  {MapSide::South, false, {-64, 191, 64, 191}},
    };
    for (const Case& k : cases) {
        GridBounds pending = start;
        const auto outcome = k.add ? AddPage(pending, k.side) : RemovePage(pending, k.side);
        EXPECT_EQ(outcome, PageButtonOutcome::Changed);
        EXPECT_EQ(pending, k.want);
    }
}

TEST(PageButtons, RemovalNeedsMoreThanOnePageOfExtentAndKeepsTheOffsetWithinThePage) {
    GridBounds pending{0, 128, 5, 5}; // 129 wide, one row high, not on page boundaries
    EXPECT_EQ(RemovePage(pending, MapSide::East), PageButtonOutcome::Changed);
    EXPECT_EQ(pending, (GridBounds{128, 128, 5, 5}));
    EXPECT_EQ(RemovePage(pending, MapSide::West), PageButtonOutcome::RefusedMinimum);
    EXPECT_EQ(RemovePage(pending, MapSide::North), PageButtonOutcome::RefusedMinimum);
    EXPECT_EQ(AddPage(pending, MapSide::South), PageButtonOutcome::Changed);
    EXPECT_EQ(pending, (GridBounds{128, 128, -123, 5}));
    EXPECT_EQ(RemovePage(pending, MapSide::North), PageButtonOutcome::Changed);
    EXPECT_EQ(pending, (GridBounds{128, 128, -123, -123}));
}

TEST(PageButtons, GrowthStopsAtTheCoordinateRangeAndTheLargestGrid) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    GridBounds edge{kMin + 10, kMin + 10, kMax - 10, kMax - 10};
    const GridBounds before = edge;
    EXPECT_EQ(AddPage(edge, MapSide::North), PageButtonOutcome::RefusedMaximum);
    EXPECT_EQ(AddPage(edge, MapSide::East), PageButtonOutcome::RefusedMaximum);
    EXPECT_EQ(edge, before);
    EXPECT_EQ(AddPage(edge, MapSide::South), PageButtonOutcome::Changed);
    EXPECT_EQ(AddPage(edge, MapSide::West), PageButtonOutcome::Changed);

    GridBounds big{-8192, 8191, -8192, 8191}; // exactly the largest grid
    EXPECT_EQ(big.cellCount(), kMaxGridCells);
    for (MapSide side : {MapSide::North, MapSide::West, MapSide::East, MapSide::South})
        EXPECT_EQ(AddPage(big, side), PageButtonOutcome::RefusedMaximum);
    EXPECT_EQ(big, (GridBounds{-8192, 8191, -8192, 8191}));
}

TEST(SizeDialog, BoxTexts) {
    const GridBounds b{-192, 63, -7, 191};
    EXPECT_EQ(SizeBoxText(MapSide::North, b), "N 191");
    EXPECT_EQ(SizeBoxText(MapSide::West, b), "W 63");
    EXPECT_EQ(SizeBoxText(MapSide::East, b), "E -192");
    EXPECT_EQ(SizeBoxText(MapSide::South, b), "S -7");
}

TEST(SizeDialog, OkClosesAsksOrApplies) {
    GridBounds pending = kOnePage;
    AddPage(pending, MapSide::North);
    RemovePage(pending, MapSide::North);
    EXPECT_EQ(SizeOkDecision(kOnePage, pending), SizeOkStep::CloseAsCancel);

    AddPage(pending, MapSide::North);
    AddPage(pending, MapSide::East);
    EXPECT_EQ(SizeOkDecision(kOnePage, pending), SizeOkStep::Apply);

    // Moving the map one page north shrinks it in the south.
    pending = kOnePage;
    AddPage(pending, MapSide::North);
    RemovePage(pending, MapSide::South);
    EXPECT_EQ(SizeOkDecision(kOnePage, pending), SizeOkStep::AskShrinkQuestion);

    const GridBounds twoWide{-64, 191, -64, 63};
    pending = twoWide;
    RemovePage(pending, MapSide::West);
    EXPECT_EQ(SizeOkDecision(twoWide, pending), SizeOkStep::AskShrinkQuestion);
    EXPECT_EQ(kShrinkQuestion,
              "New size is less then current size,\r\n terrain data will be lost in some pages.");
}

TEST(ResizedMap, GrowingNorthKeepsTheOldCellsAndAddsZeroRows) {
    const CellGrid map = MarkedMap(kOnePage);
    GridBounds pending = kOnePage;
    AddPage(pending, MapSide::North);
    const auto resized = ResizedMap(map, pending);
    ASSERT_TRUE(resized.has_value());
    EXPECT_EQ(resized->bounds(), (GridBounds{-64, 63, -64, 191}));
    ExpectKeptAndZeroed(*resized, kOnePage);
    EXPECT_EQ(ElevdumpInfoLine(resized->bounds()), " N 191    W 63    E -64    S -64");
}

TEST(ResizedMap, GrownShrunkAndMovedMapsKeepEveryCellOfTheOverlap) {
    const GridBounds old{-70, 100, -3, 140}; // not on page boundaries
    const CellGrid map = MarkedMap(old);
    const GridBounds targets[] = {
        {-198, 228, -131, 268}, // a page added on each side
        {58, 100, -3, 12},      // shrunk from the east and the north
        {-70, -28, 125, 140},   // shrunk to a corner
        {-70, 100, 125, 268},   // moved north, sharing 16 rows
        {101, 228, -3, 140},    // moved west, sharing no column
        {-198, -71, -131, -4},  // off the south-east corner
        {0, 0, 0, 0},           // a single cell
    };
    for (const GridBounds& t : targets) {
        SCOPED_TRACE(::testing::Message() << t);
        const auto resized = ResizedMap(map, t);
        ASSERT_TRUE(resized.has_value());
        EXPECT_EQ(resized->bounds(), t);
        ExpectKeptAndZeroed(*resized, old);
    }
}

TEST(ResizedMap, RefusesBoundsThatAreNoGrid) {
    const CellGrid map = MarkedMap({0, 3, 0, 3});
    EXPECT_FALSE(ResizedMap(map, {5, 4, 0, 3}).has_value());
    EXPECT_FALSE(ResizedMap(map, {0, 3, 1, 0}).has_value());
    EXPECT_FALSE(ResizedMap(map, {-8192, 8192, -8192, 8191}).has_value());
}

TEST(PullSelection, SelectionsEndOnTheNewMap) {
    struct Case {
        GridBounds sel, map, want;
    };
    const GridBounds twoWide{-64, 191, -64, 63};
    const GridBounds westRemoved{-64, 63, -64, 63};
    const Case cases[] = {
        // wholly inside and off the edges: unchanged
        {{-10, 10, -20, 20}, westRemoved, {-10, 10, -20, 20}},
        // wholly in the removed west page: a two-column strip on the west edge
        {{100, 150, 0, 5}, twoWide, {100, 150, 0, 5}},
        {{100, 150, 0, 5}, westRemoved, {62, 63, 0, 5}},
        // across the removed page's border: cut at the edge
        {{30, 150, -64, 63}, westRemoved, {30, 63, -64, 63}},
        // wholly in a removed east page, and in a removed south-east corner
        {{-150, -100, 0, 5}, {-64, 63, -64, 63}, {-64, -63, 0, 5}},
        {{-150, -100, -150, -100}, {-64, 63, -64, 63}, {-64, -63, -64, -63}},
        // a one-column selection on the west edge is widened by the rules
        {{63, 63, 0, 0}, westRemoved, {62, 63, 0, 0}},
        // the whole old map on a grown map stays as it was
        {{-64, 191, -64, 63}, {-192, 319, -192, 191}, {-64, 191, -64, 63}},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PullSelectionOntoMap(k.sel, k.map), k.want) << k.sel << " on " << k.map;
}

TEST(PullSelection, OneCellWideMapKeepsTheSelectionOnIt) {
    const GridBounds map{5, 5, -64, 191};
    const GridBounds pulled = PullSelectionOntoMap({5, 5, 0, 10}, map);
    EXPECT_EQ(pulled, (GridBounds{5, 5, 0, 10}));
    EXPECT_EQ(PullSelectionOntoMap({-300, 300, 150, 400}, map), (GridBounds{5, 5, 150, 191}));
    EXPECT_EQ(PullSelectionOntoMap({0, 0, 0, 0}, GridBounds{5, 5, 7, 7}), (GridBounds{5, 5, 7, 7}));
}

TEST(PullLayer, LayersEndOverlappingTheMap) {
    struct Case {
        LayerPlace layer;
        GridBounds map;
        LayerPlace want;
    };
    const GridBounds map{-64, 63, -64, 63};
    const Case cases[] = {
        // inside: unchanged
        {{10, 20, 5, 5}, map, {10, 20, 5, 5}},
        // in a removed west page: its eastmost column moves onto the west edge
        {{200, 20, 10, 4}, map, {73, 20, 10, 4}},
        // in a removed north page: its southmost row onto the north edge
        {{10, 300, 3, 7}, map, {10, 70, 3, 7}},
        // east and south of the map: its westmost column and northmost row onto the edges
        {{-100, -100, 8, 8}, map, {-63, -63, 8, 8}},
        // hanging over an edge by all but one cell stays
        {{-63, 20, 30, 2}, map, {-63, 20, 30, 2}},
        {{93, 20, 30, 2}, map, {93, 20, 30, 2}},
    };
    for (const Case& k : cases) {
        const LayerPlace got = PullLayerOntoMap(k.layer, k.map);
        EXPECT_EQ(got, k.want) << k.layer.left << "," << k.layer.top;
        // at least one column and one row over the map
        EXPECT_GE(int64_t(got.left) - 1, k.map.minX);
        EXPECT_LE(int64_t(got.left) - got.width, k.map.maxX);
        EXPECT_GE(int64_t(got.top) - 1, k.map.minY);
        EXPECT_LE(int64_t(got.top) - got.height, k.map.maxY);
    }
}

TEST(ChangeMapSize, GrowsOnEachSideAndPullsSelectionAndLayer) {
    const CellGrid map = MarkedMap(kOnePage);
    GridBounds pending = kOnePage;
    for (MapSide side : {MapSide::North, MapSide::West, MapSide::East, MapSide::South})
        AddPage(pending, side);
    const auto change = ChangeMapSize(map, pending, {-5, 5, -5, 5}, {10, 10, 4, 4});
    ASSERT_TRUE(change.has_value());
    EXPECT_EQ(change->map.bounds(), (GridBounds{-192, 191, -192, 191}));
    ExpectKeptAndZeroed(change->map, kOnePage);
    EXPECT_EQ(change->selection, (GridBounds{-5, 5, -5, 5}));
    EXPECT_EQ(change->layer, (LayerPlace{10, 10, 4, 4}));
    EXPECT_FALSE(ChangeMapSize(map, {1, 0, 0, 0}, {}, {}).has_value());
}

} // namespace
} // namespace elev
