#include "terrain3d/height_tiles.h"
#include "terrain3d/terrain_state.h"

#include <gtest/gtest.h>
#include <random>

namespace elev::terrain3d {
namespace {

GridBounds Pages(int32_t px, int32_t py) {
    return GridBounds{-64, px * 128 - 65, -64, py * 128 - 65};
}

TEST(TileLayout, TilesCoverTheMapAndTheAtlasFitsTheTexture) {
    struct Case {
        GridBounds map;
        int32_t maxTexture;
        int32_t tilesX, tilesY, columns, rows; // columns 0: does not fit
    };
    const Case cases[] = {
        {GridBounds{0, 0, 0, 0}, 16384, 1, 1, 1, 1},
        {Pages(4, 4), 16384, 4, 4, 4, 4},
        {Pages(64, 64), 16384, 64, 64, 64, 64},
        {GridBounds{-5, 123, 7, 135}, 16384, 2, 2, 2, 2},  // 129 x 129: short last tiles
        {Pages(100, 1), 4096, 100, 1, 10, 10},            // long and thin, folded into rows
        {Pages(128, 128), 16384, 128, 128, 128, 128},      // the largest map, exactly
        {Pages(128, 128), 8192, 128, 128, 0, 0},           // a smaller texture: too large
        {Pages(1, 1), 64, 1, 1, 0, 0},                     // not even one tile
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.map << " in " << k.maxTexture);
        const auto l = TileLayout::For(k.map, k.maxTexture);
        if (k.columns == 0) {
            EXPECT_FALSE(l);
            continue;
        }
        ASSERT_TRUE(l);
        EXPECT_EQ(l->tilesX, k.tilesX);
        EXPECT_EQ(l->tilesY, k.tilesY);
        EXPECT_EQ(l->atlasColumns, k.columns);
        EXPECT_EQ(l->atlasRows, k.rows);
        EXPECT_LE(l->atlasWidth(), k.maxTexture);
        EXPECT_LE(l->atlasHeight(), k.maxTexture);
        // the tiles' places in the atlas are all different and inside it
        std::vector<int> used(size_t(l->atlasColumns) * l->atlasRows, 0);
        for (int32_t i = 0; i < l->tileCount(); ++i) {
            ASSERT_LT(l->atlasX(i), l->atlasWidth());
            ASSERT_LT(l->atlasY(i), l->atlasHeight());
            ++used[size_t(l->atlasY(i) / kTileSide * l->atlasColumns + l->atlasX(i) / kTileSide)];
        }
        for (int u : used)
            EXPECT_LE(u, 1);
        // the last tile ends at the map's corner
        const GridBounds last = l->cellsOf(l->tilesX - 1, l->tilesY - 1);
        EXPECT_EQ(last.maxX, k.map.maxX);
        EXPECT_EQ(last.maxY, k.map.maxY);
        EXPECT_EQ(l->cellsOf(0).minX, k.map.minX);
        EXPECT_EQ(l->cellsOf(0).minY, k.map.minY);
    }
    // whole pages take 4 bytes a cell; short edge tiles and a part-filled atlas take more
    EXPECT_DOUBLE_EQ(TileLayout::For(Pages(64, 64), 16384)->bytesPerCell(), 4.0);
    EXPECT_GT(TileLayout::For(GridBounds{-5, 123, 7, 135}, 16384)->bytesPerCell(), 4.0);
}

TEST(PackTile, CellsGoInTexelOrderWithHeldHeightsAndTheirFlags) {
    const GridBounds b{10, 139, -3, 1}; // 130 x 5: the second tile is two cells wide
    CellGrid map(b);
    map.at(10, -3) = Cell{-100, 5, 2, false};
    map.at(11, -3) = Cell{40000, 7, 0, false};  // held to 32767
    map.at(10, -2) = Cell{-50000, 0, 0, true};  // held to -32768, a hole
    map.at(139, 1) = Cell{1234, 255, 3, false};
    const auto layout = TileLayout::For(b, 16384);
    ASSERT_TRUE(layout);
    std::vector<PackedCell> texels(size_t(kTileCells), PackedCell{1, 1});
    HeightRange r = PackTile(map, *layout, 0, texels.data());
    EXPECT_EQ(HeldHeight(texels[0]), -100);
    EXPECT_EQ(texels[0].attributes, 5u);
    EXPECT_EQ(HeldHeight(texels[1]), 32767);
    EXPECT_EQ(texels[1].attributes, 7u | kOutOfRangeBit);
    EXPECT_EQ(HeldHeight(texels[kTileSide]), -32768);
    EXPECT_EQ(texels[kTileSide].attributes, kHoleBit | kOutOfRangeBit);
    EXPECT_EQ((HeightRange{-32768, 32767}), r);
    // rows past the map's north edge are zero
    EXPECT_EQ(texels[5 * kTileSide].height, 0);
    EXPECT_EQ(texels[5 * kTileSide].attributes, 0);

    std::fill(texels.begin(), texels.end(), PackedCell{1, 1});
    r = PackTile(map, *layout, 1, texels.data());
    EXPECT_EQ(HeldHeight(texels[4 * kTileSide + 1]), 1234); // cell (139, 1)
    EXPECT_EQ(texels[4 * kTileSide + 1].attributes, 255u);
    EXPECT_EQ(texels[4 * kTileSide + 2].height, 0); // past the west edge
    EXPECT_EQ((HeightRange{0, 1234}), r);
}

TEST(StaleTiles, AnEditMakesStaleTheTilesItsCellsLieIn) {
    const auto layout = *TileLayout::For(Pages(4, 3), 16384);
    struct Case {
        GridBounds cells;
        std::vector<int32_t> tiles;
    };
    const Case cases[] = {
        {GridBounds{0, 0, 0, 0}, {0}},
        {GridBounds{63, 64, 0, 0}, {0, 1}},           // across a page border
        {GridBounds{63, 64, 63, 64}, {0, 1, 4, 5}},   // across a corner
        {GridBounds{-500, -60, -500, -60}, {0}},      // mostly off the map: clipped
        {GridBounds{447, 900, 319, 900}, {11}},       // the north-west corner
        {GridBounds{1000, 2000, 0, 0}, {}},           // wholly off the map
    };
    StaleTiles stale;
    stale.reset(layout.tilesX, layout.tilesY);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.cells);
        stale.markCells(layout, k.cells);
        stale.markCells(layout, k.cells); // twice: still once each
        EXPECT_EQ(stale.take(), k.tiles);
        EXPECT_FALSE(stale.any());
    }
    stale.markCells(layout, GridBounds{300, 300, 200, 200});
    stale.markAll();
    EXPECT_TRUE(stale.all());
    EXPECT_EQ(stale.take().size(), 12u);
}

TEST(RangePyramid, EverySquareHoldsTheRangeOfItsTilesAfterPartialUpdates) {
    const int32_t w = 13, h = 6;
    RangePyramid p;
    p.reset(w, h);
    std::vector<HeightRange> tiles(size_t(w * h));
    std::mt19937 rng(7);
    auto setRandom = [&](int32_t x, int32_t y) {
        const int32_t a = int32_t(rng() % 2000) - 1000, b = int32_t(rng() % 2000) - 1000;
        tiles[size_t(y * w + x)] = HeightRange{std::min(a, b), std::max(a, b)};
        p.setTile(x, y, tiles[size_t(y * w + x)]);
    };
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            setRandom(x, y);
    p.update();
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 4; ++k)
            setRandom(int32_t(rng() % w), int32_t(rng() % h));
        p.update();
        for (int level = 0; level < p.levels(); ++level) {
            const int32_t s = 1 << level;
            for (int32_t y = 0; y * s < h; ++y)
                for (int32_t x = 0; x * s < w; ++x) {
                    HeightRange want{INT32_MAX, INT32_MIN};
                    for (int32_t ty = y * s; ty < std::min(h, (y + 1) * s); ++ty)
                        for (int32_t tx = x * s; tx < std::min(w, (x + 1) * s); ++tx) {
                            want.low = std::min(want.low, tiles[size_t(ty * w + tx)].low);
                            want.high = std::max(want.high, tiles[size_t(ty * w + tx)].high);
                        }
                    ASSERT_EQ(p.at(level, x, y), want) << level << " " << x << " " << y;
                }
        }
    }
    EXPECT_EQ(p.levels(), 5); // 13 x 6, 7 x 3, 4 x 2, 2 x 1, 1 x 1
    EXPECT_FALSE(p.at(0, w, 0));
}

TEST(TerrainState, AnnouncementsMakeStaleOnlyWhatTheyChanged) {
    CellGrid map(Pages(4, 4));
    TerrainState s(16384);
    ASSERT_TRUE(s.setMap(&map, MapMode::ColourHeight, 0));
    EXPECT_TRUE(s.layoutChanged());
    EXPECT_TRUE(s.colourTableStale());
    EXPECT_EQ(s.staleTiles().take().size(), 16u);
    s.clearLayoutChanged();
    s.clearColourTableStale();
    EXPECT_FALSE(s.stale());

    SessionChange stroke;
    stroke.mapCells = {GridBounds{70, 80, 70, 75}, GridBounds{-10, -5, 0, 3}};
    s.apply(stroke, &map, MapMode::ColourHeight, 0);
    EXPECT_FALSE(s.colourTableStale());
    EXPECT_EQ(s.staleTiles().take(), (std::vector<int32_t>{0, 5}));

    // nothing of the map changed: nothing to upload
    s.apply(SessionChange{}, &map, MapMode::ColourHeight, 0);
    EXPECT_FALSE(s.stale());

    // a new colouring alone: its table, no tile; a stroke waiting meanwhile still waits
    SessionChange colouring;
    colouring.wholeMap = colouring.colouringOnly = true;
    s.apply(stroke, &map, MapMode::ColourHeight, 0);
    for (const int32_t zero : {0, 300}) {
        s.apply(colouring, &map, MapMode::Texture, zero);
        EXPECT_TRUE(s.colourTableStale());
        EXPECT_FALSE(s.layoutChanged());
        EXPECT_EQ(s.staleTiles().count(), 2u);
        s.clearColourTableStale();
    }
    EXPECT_EQ(s.zeroLevel(), 300);
    s.staleTiles().take();

    // any other whole-map announcement (an undo, a map of the same bounds): every tile, and
    // the table when the colouring changed with it
    SessionChange whole;
    whole.wholeMap = true;
    s.apply(whole, &map, MapMode::GrayHeight, 0);
    EXPECT_TRUE(s.colourTableStale());
    EXPECT_FALSE(s.layoutChanged());
    EXPECT_TRUE(s.staleTiles().all());
    s.staleTiles().take();
    s.clearColourTableStale();

    // a size change: a new layout
    CellGrid bigger(Pages(5, 4));
    s.apply(whole, &bigger, MapMode::GrayHeight, 0);
    EXPECT_TRUE(s.layoutChanged());
    EXPECT_EQ(s.layout()->tilesX, 5);
    EXPECT_EQ(s.staleTiles().count(), 20u);

    // too large for the texture: no layout, said so
    TerrainState small(256);
    EXPECT_FALSE(small.setMap(&bigger, MapMode::GrayHeight, 0));
    EXPECT_TRUE(small.tooLarge());
    EXPECT_FALSE(small.layout());
    small.apply(stroke, &bigger, MapMode::GrayHeight, 0); // no crash, nothing to do
    EXPECT_FALSE(small.staleTiles().any());

    // packing takes the tiles' ranges
    bigger.at(0, 0).height = 900;
    bigger.at(500, 300).height = -300;
    std::vector<PackedCell> texels(static_cast<size_t>(kTileCells));
    for (int32_t i : s.staleTiles().take())
        s.packTile(bigger, i, texels.data());
    s.finishPacking();
    EXPECT_EQ(s.mapRange(), (HeightRange{-300, 900}));
}

} // namespace
} // namespace elev::terrain3d
