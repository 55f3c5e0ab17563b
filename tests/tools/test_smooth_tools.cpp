/*
 * Checks the smoothing tools against a separate calculation of the kernel: the cell's own height
 * twice plus its eight neighbours, divided by ten and rounded with halves to even. Expected values
 * come from the heights before the call, because a smoothed cell must not feed into its neighbours
 * within one dab or rectangle. Cells on the edge keep their height, whether it is the edge of the
 * grid, the selection or the block.
 */
#include "footprints.h"
#include "tools/smooth_tools.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>

namespace elev {
namespace {

using testing::Lists;
using testing::Pen;

// The smoothed height by the kernel's definition, read from `before`.
int32_t Reference(const CellGrid& before, int32_t x, int32_t y) {
    // The centre is added here and again by the loop at dx = dy = 0, which gives it weight two.
    // All eight neighbours are read, so (x, y) must be an inner cell of the grid.
    int64_t s = before.at(x, y).height;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            s += before.at(x + dx, y + dy).height;
    const int64_t q = s >= 0 ? s / 10 : -((-s) / 10);
    const int64_t rem = s - q * 10; // -9..9, same sign as s
    // A remainder of 5 rounds up only from an odd quotient: 35 gives q = 3 and returns 4, 25 gives
    // q = 2 and stays. q % 2 is -1 for a negative odd q, so it is compared with 0 and not with 1.
    if (rem > 5 || (rem == 5 && q % 2 != 0))
        return int32_t(q + 1);
    if (rem < -5 || (rem == -5 && q % 2 != 0))
        return int32_t(q - 1);
    return int32_t(q);
}

// The braces evaluate the draws from left to right, so with one standard library a seed gives the
// same grid on every run and a failure can be repeated.
CellGrid RandomGrid(const GridBounds& b, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> h(-32768, 32767);
    CellGrid g(b);
    for (size_t i = 0; i < g.size(); ++i)
        g.data()[i] = Cell{h(rng), uint8_t(rng() & 63), uint8_t(rng() & 3), (rng() & 1) != 0};
    return g;
}

TEST(SmoothKernel, RoundsHalvesToEven) {
    const std::pair<int64_t, int32_t> cases[] = {
        {25, 2}, {35, 4}, {-25, -2}, {15, 2}, {5, 0},        {-5, 0},         {-15, -2},
        {24, 2}, {26, 3}, {-26, -3}, {0, 0},  {10000, 1000}, {327670, 32767}, {-327680, -32768},
    };
    for (auto [sum, want] : cases)
        EXPECT_EQ(SmoothedFromSum(sum), want) << sum;
}

TEST(SmoothPen, SpikeIsSmoothedFromTheHeightsBeforeTheDab) {
    CellGrid g(GridBounds{-5, 5, -5, 5});
    g.at(0, 0).height = 1000;
    const auto changed = SmoothPenDab(g, Pen(0, 0, 3, false));
    EXPECT_EQ(changed.size(), 9u);
    for (int32_t y = -5; y <= 5; ++y)
        for (int32_t x = -5; x <= 5; ++x) {
            // The spike counts twice for itself, 2000 / 10 = 200, and once for each neighbour,
            // 1000 / 10 = 100. A ring cell that also read an already smoothed ring neighbour would
            // get 1100 / 10 = 110.
            const bool centre = x == 0 && y == 0;
            const bool ring = !centre && std::abs(x) <= 1 && std::abs(y) <= 1;
            EXPECT_EQ(g.at(x, y).height, centre ? 200 : ring ? 100 : 0) << x << "," << y;
        }
}

TEST(SmoothPen, HeightsBeyondTheEditorsRangeDoNotOverflowTheSum) {
    // Files may carry any 32-bit height; ten of them do not fit 32 bits.
    CellGrid g(GridBounds{0, 2, 0, 2});
    for (size_t i = 0; i < g.size(); ++i)
        g.data()[i].height = std::numeric_limits<int32_t>::max();
    g.at(0, 0).height = std::numeric_limits<int32_t>::min();
    SmoothPenDab(g, Pen(1, 1, 1, true));
    // (9 x max + min) / 10 = (8 x max - 1) / 10 = 1717986917.5, to the even 1717986918
    EXPECT_EQ(g.at(1, 1).height, 1717986918);
    // The refill also resets the centre changed by the first dab. Ten times the minimum divides
    // without remainder, so the result is the minimum itself.
    for (size_t i = 0; i < g.size(); ++i)
        g.data()[i].height = std::numeric_limits<int32_t>::min();
    SmoothPenDab(g, Pen(1, 1, 1, true));
    EXPECT_EQ(g.at(1, 1).height, std::numeric_limits<int32_t>::min());
}

TEST(SmoothPen, FlatGroundStaysFlat) {
    CellGrid g(GridBounds{0, 20, 0, 20});
    for (size_t i = 0; i < g.size(); ++i)
        g.data()[i].height = -1234;
    const CellGrid before = g;
    // All 81 cells of the disc are reported though no height changes: -12340 / 10 is -1234 again.
    EXPECT_EQ(SmoothPenDab(g, Pen(10, 10, 11, true)).size(), 81u);
    EXPECT_EQ(g, before);
}

TEST(SmoothPen, TouchesOnlyFootprintCellsStrictlyInsideTheTarget) {
    struct Case {
        int32_t x, y;
        int size;
        bool disc;
        size_t cells;
    };
    // An 8 x 7 block; its inner cells are 1..6 by 1..5.
    const Case cases[] = {
        {3, 3, 3, true, 5},  {3, 3, 5, true, 13},   {0, 0, 1, true, 0},  {7, 2, 1, false, 0},
        {3, 6, 1, true, 0},  {1, 1, 1, true, 1},    {0, 0, 3, false, 1}, {7, 6, 5, true, 1},
        {6, 5, 3, false, 4}, {3, 3, 11, false, 30},
    };
    // For the disc of five at (7, 6), only the diagonal cell (6, 5) is an inner one; (5, 6) and
    // (7, 4) lie on the border.
    for (const Case& k : cases) {
        CellGrid block = RandomGrid(GridBounds{0, 7, 0, 6}, 7);
        const CellGrid before = block;
        const auto changed = SmoothPenDab(block, Pen(k.x, k.y, k.size, k.disc));
        EXPECT_EQ(changed.size(), k.cells) << k.x << "," << k.y << " size " << k.size;
        for (int32_t y = 0; y <= 6; ++y)
            for (int32_t x = 0; x <= 7; ++x) {
                const bool listed = Lists(changed, {x, y});
                Cell want = before.at(x, y);
                if (listed) {
                    EXPECT_TRUE(x > 0 && x < 7 && y > 0 && y < 6);
                    want.height = Reference(before, x, y);
                }
                EXPECT_EQ(block.at(x, y), want) << x << "," << y;
            }
    }
}

TEST(SmoothPen, ReturningToACellSmoothsItAgain) {
    CellGrid g(GridBounds{0, 4, 0, 4});
    g.at(2, 2).height = 1000;
    SmoothPenDab(g, Pen(2, 2, 1, true));
    EXPECT_EQ(g.at(2, 2).height, 200);
    SmoothPenDab(g, Pen(2, 2, 1, true));
    // The second dab starts from the first one's result: 2 * 200 / 10 = 40.
    EXPECT_EQ(g.at(2, 2).height, 40);
}

TEST(SmoothRectangle, MatchesTheKernelOnTheOldHeightsAndKeepsTheSelectionEdge) {
    const GridBounds map{-20, 19, 100, 131};
    const GridBounds selections[] = {{-20, 19, 100, 131}, {-5, 7, 110, 120}, {-20, -18, 100, 102}};
    for (const GridBounds& sel : selections) {
        CellGrid g = RandomGrid(map, 3);
        const CellGrid before = g;
        CellGrid scratch;
        EXPECT_EQ(SmoothRectangle(g, sel, scratch), sel);
        for (int32_t y = map.minY; y <= map.maxY; ++y)
            for (int32_t x = map.minX; x <= map.maxX; ++x) {
                Cell want = before.at(x, y);
                // Measured against the selection, not the map: a selection edge inside the map
                // keeps its heights, though the inner cells read them. {-20, -18, 100, 102} has
                // one inner cell, (-19, 101).
                const bool inner = x > sel.minX && x < sel.maxX && y > sel.minY && y < sel.maxY;
                if (inner)
                    want.height = Reference(before, x, y);
                EXPECT_EQ(g.at(x, y), want) << sel << " " << x << "," << y;
            }
    }
}

TEST(SmoothRectangle, OneAndTwoWideSelectionsChangeNothingButAreStillRepainted) {
    const GridBounds selections[] = {{3, 3, 0, 9}, {0, 9, 5, 6}, {4, 5, 2, 8}, {6, 6, 6, 6}};
    for (const GridBounds& sel : selections) {
        CellGrid g = RandomGrid({0, 9, 0, 9}, 11);
        const CellGrid before = g;
        CellGrid scratch;
        EXPECT_EQ(SmoothRectangle(g, sel, scratch), sel);
        EXPECT_EQ(g, before) << sel;
    }
}

TEST(SmoothBlock, SmoothsTheInnerCellsIntoScratchAndCopiesTheRest) {
    CellGrid two = RandomGrid(GridBounds{0, 1, 0, 1}, 5);
    CellGrid scratch;
    SmoothBlockInto(two, scratch);
    EXPECT_EQ(scratch, two);

    const CellGrid block = RandomGrid(GridBounds{0, 4, 0, 3}, 9);
    // scratch still has the 2 x 2 bounds of the first call and must take on those of the 5 x 4
    // block.
    SmoothBlockInto(block, scratch);
    ASSERT_EQ(scratch.bounds(), block.bounds());
    for (int32_t j = 0; j <= 3; ++j)
        for (int32_t i = 0; i <= 4; ++i) {
            Cell want = block.at(i, j);
            if (i > 0 && i < 4 && j > 0 && j < 3)
                want.height = Reference(block, i, j);
            EXPECT_EQ(scratch.at(i, j), want) << i << "," << j;
        }
}

} // namespace
} // namespace elev
