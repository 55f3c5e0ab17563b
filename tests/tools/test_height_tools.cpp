/*
 * Checks the tools that add a step to cell heights: the sum for one height, held to -32768..32767,
 * the pen that applies it to a footprint, and the rectangle that applies it to a selection. The
 * rectangle test takes its expected heights from the single sum, so it relies on the limit cases
 * above it. Pen footprints arrive unclipped, and the dab itself must skip cells off the grid.
 */
#include "footprints.h"
#include "tools/height_tools.h"

#include <gtest/gtest.h>
#include <limits>

namespace elev {
namespace {

using testing::Pen;

TEST(RaisedHeight, StopsAtTheLimitsWithoutOverflow) {
    struct Case {
        int32_t h, step, want;
    };
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // The limit belongs after the sum, and the sum needs more than 32 bits: kMax + kMin must give
    // -1, while limiting kMax to 32767 first would end at -32768. A zero step still limits, so
    // 40000 becomes 32767.
    const Case cases[] = {
        {32700, 100, 32767},     {32767, 1, 32767},   {-32768, -100, -32768},
        {-32700, -100, -32768},  {0, 0, 0},           {100, -250, -150},
        {32767, -65535, -32768}, {kMax, kMax, 32767}, {kMin, kMin, -32768},
        {kMax, kMin, -1},        {40000, 0, 32767},   {-40000, 0, -32768},
        {-32768, 65535, 32767},
    };
    for (const Case& k : cases)
        EXPECT_EQ(RaisedHeight(k.h, k.step), k.want) << k.h << " + " << k.step;
}

TEST(HeightPen, TwoDabsOfADiscOfThreeRaiseEightCellsAndTheOverlapTwice) {
    CellGrid g(GridBounds{0, 9, 0, 9});
    HeightPenDab(g, Pen(4, 4, 3, true), 100);
    HeightPenDab(g, Pen(5, 4, 3, true), 100);
    int raised = 0;
    for (int32_t y = 0; y <= 9; ++y)
        for (int32_t x = 0; x <= 9; ++x) {
            const int32_t h = g.at(x, y).height;
            raised += h != 0;
            // Each disc of 3 is a plus of 5 cells. Centres side by side share just the two
            // centres, so 5 + 5 - 2 = 8 cells are raised.
            const bool both = y == 4 && (x == 4 || x == 5);
            if (both)
                EXPECT_EQ(h, 200) << x << "," << y;
            else
                EXPECT_TRUE(h == 0 || h == 100) << x << "," << y;
        }
    EXPECT_EQ(raised, 8);
}

TEST(HeightPen, KeepsOtherAttributesAndReportsClippedCellsEvenForAZeroStep) {
    CellGrid g(GridBounds{-2, 2, -2, 2});
    for (size_t i = 0; i < g.size(); ++i)
        g.data()[i] = Cell{int32_t(i) * 10, uint8_t(i), uint8_t(i % 4), i % 3 == 0};
    const CellGrid before = g;
    const auto changed = HeightPenDab(g, Pen(2, 2, 5, false), 0);
    // The 5 x 5 square about the corner (2, 2) keeps 3 x 3 cells on the grid.
    EXPECT_EQ(changed.size(), 9u);
    EXPECT_EQ(g, before);
    HeightPenDab(g, Pen(2, 2, 5, false), -7);
    for (size_t i = 0; i < g.size(); ++i) {
        Cell want = before.data()[i];
        EXPECT_EQ(g.data()[i].texture, want.texture);
        EXPECT_EQ(g.data()[i].rotation, want.rotation);
        EXPECT_EQ(g.data()[i].hole, want.hole);
    }
    EXPECT_EQ(g.at(2, 2).height, before.at(2, 2).height - 7);
    EXPECT_EQ(g.at(-2, -2).height, before.at(-2, -2).height);
}

TEST(HeightRectangle, RaisesEachCellOfOneAndTwoWideSelectionsOnce) {
    const GridBounds map{10, 19, -5, 4};
    const GridBounds selections[] = {
        {12, 12, -5, 4}, {10, 19, 0, 0}, {18, 19, -2, 3}, {11, 16, 3, 4}, {15, 15, 1, 1}};
    for (const GridBounds& sel : selections) {
        CellGrid g(map);
        // Only the last selection holds this cell; there 32760 + 50 stops at 32767.
        g.at(15, 1).height = 32760;
        const auto area = HeightRectangle(g, sel, 50);
        ASSERT_TRUE(area.has_value());
        EXPECT_EQ(*area, sel);
        for (int32_t y = map.minY; y <= map.maxY; ++y)
            for (int32_t x = map.minX; x <= map.maxX; ++x) {
                const int32_t base = (x == 15 && y == 1) ? 32760 : 0;
                const int32_t want = sel.contains(x, y) ? RaisedHeight(base, 50) : base;
                EXPECT_EQ(g.at(x, y).height, want) << sel << " " << x << "," << y;
            }
    }
}

TEST(HeightRectangle, WholePasteBlockLowersToTheLimit) {
    CellGrid block = CellGrid::block(2, 2);
    block.at(0, 0).height = -32000;
    block.at(1, 1).height = 500;
    EXPECT_EQ(HeightRectangle(block, block.bounds(), -1000), (GridBounds{0, 1, 0, 1}));
    // -32000 - 1000 = -33000 is held to the limit.
    EXPECT_EQ(block.at(0, 0).height, -32768);
    EXPECT_EQ(block.at(1, 0).height, -1000);
    EXPECT_EQ(block.at(1, 1).height, -500);
}

} // namespace
} // namespace elev
