/*
 * Checks the coordinate arithmetic under the map: the fixed lattice of 128-cell pages around the
 * origin, the info line, the rounding helpers, cells addressed by absolute coordinates, and a
 * second paging that starts at the map's own corner. Tables pair inputs with worked results,
 * chosen at page borders and at both ends of the 32-bit range, where an off-by-one or an overflow
 * would show. Bounds are written minX, maxX, minY, maxY, with x growing to the west and y to the
 * north.
 */
#include "model/cell_grid.h"
#include "model/info_line.h"
#include "model/page.h"
#include "model/page_grid.h"
#include "model/rounding.h"

#include <gtest/gtest.h>
#include <limits>

namespace elev {
namespace {

// One coordinate on one axis, with the page it falls in and its place there, 0 to 127.
struct PageCase {
    int32_t c, page, offset;
};

TEST(Page, PageAndOffsetAroundTheOrigin) {
    // Page p spans 128p - 64 to 128p + 63, so the division must floor: -193 + 64 is -129, which
    // gives page -2 and offset -129 + 256 = 127. For INT32_MAX the added 64 already leaves the
    // 32-bit range.
    const PageCase cases[] = {{-64, 0, 0},
                              {-65, -1, 127},
                              {63, 0, 127},
                              {64, 1, 0},
                              {0, 0, 64},
                              {-192, -1, 0},
                              {-193, -2, 127},
                              {191, 1, 127},
                              {192, 2, 0},
                              {INT32_MIN, -16777216, 64},
                              {INT32_MAX, 16777216, 63}};
    for (const auto& k : cases) {
        EXPECT_EQ(PageOf(k.c), k.page) << k.c;
        EXPECT_EQ(OffsetInPage(k.c), k.offset) << k.c;
        // The way back must be exact too. For INT32_MAX the page's 16777216 * 128 is 2^31, one
        // more than an int32_t holds, before -64 + 63 brings it back.
        EXPECT_EQ(CellOfPage(PageOf(k.c), OffsetInPage(k.c)), k.c);
    }
}

TEST(InfoLine, SingleCellAndNegativeBounds) {
    EXPECT_EQ(ElevdumpInfoLine({5, 5, -7, -7}), " N -7    W 5    E 5    S -7");
    // Unequal ends show which bound goes where: N is maxY, W is maxX, E is minX and S is minY.
    EXPECT_EQ(ElevdumpInfoLine({-192, 191, -192, 191}), " N 191    W 191    E -192    S -192");
}

TEST(CellGrid, FreshGridIsAllZeroCellsAndIndexesByAbsoluteCoordinates) {
    CellGrid g(GridBounds{-3, 4, 10, 12});
    EXPECT_EQ(g.width(), 8);
    EXPECT_EQ(g.height(), 3);
    for (int y = 10; y <= 12; ++y)
        for (int x = -3; x <= 4; ++x)
            EXPECT_EQ(g.at(x, y), Cell{});
    g.at(4, 12).height = 7;
    g.at(-3, 10).hole = true;
    // Storage starts at the minX, minY corner and ends at maxX, maxY, so (4, 12) is the last of
    // the 8 * 3 cells.
    EXPECT_EQ(g.data()[g.size() - 1].height, 7);
    EXPECT_TRUE(g.data()[0].hole);
    EXPECT_TRUE(g.contains(-3, 10));
    EXPECT_FALSE(g.contains(5, 10));
}

TEST(Rounding, HalvesGoToEven) {
    // 191.5 and 192.5 both give 192, which tells this rule from rounding halves up. For -0.5 the
    // comparison takes -0.0 and 0 as equal.
    const std::pair<double, double> cases[] = {{0.5, 0},    {1.5, 2},   {191.5, 192}, {192.5, 192},
                                               {-0.5, 0},   {-1.5, -2}, {-2.5, -2},   {2.4999, 2},
                                               {2.5001, 3}, {-3.7, -4}};
    for (auto [in, out] : cases)
        EXPECT_EQ(nearest(in), out) << in;
}

TEST(Rounding, FloorDivRoundsTowardsMinusInfinity) {
    EXPECT_EQ(floorDiv(-1, 128), -1);
    EXPECT_EQ(floorDiv(-128, 128), -1);
    EXPECT_EQ(floorDiv(-129, 128), -2);
    EXPECT_EQ(floorDiv(127, 128), 0);
    // The exact quotient is -3.5; C++ division would cut it to -3, so a negative divisor needs the
    // floor step as well.
    EXPECT_EQ(floorDiv(7, -2), -4);
}

// The per-page grid counts pages from the map's south-east corner: the north and west pages
// of a map that is not whole pages are clipped, also at the ends of the 32-bit range, and every
// cell lies in the page that columnOf and rowOf name.
TEST(PageGrid, PagesFromTheSouthEastCornerClippedToTheMap) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    struct Case {
        GridBounds map;
        int32_t columns, rows;
        GridBounds lastPage; // the north-west one
    } cases[] = {
        {{0, 4, 0, 2}, 1, 1, {0, 4, 0, 2}},
        {{-64, 191, -64, 63}, 2, 1, {64, 191, -64, 63}},
        {{10, 309, -5, 123}, 3, 2, {266, 309, 123, 123}},
        {{kMax - 200, kMax, kMax - 127, kMax}, 2, 1, {kMax - 72, kMax, kMax - 127, kMax}},
        {{kMin, kMin + 128, kMin, kMin}, 2, 1, {kMin + 128, kMin + 128, kMin, kMin}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map.minX << " " << c.map.maxX);
        const PageGrid g = PageGrid::Of(c.map);
        EXPECT_EQ(g.columns, c.columns);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.count(), size_t(c.columns) * size_t(c.rows));
        EXPECT_EQ(g.cellsOf(c.columns - 1, c.rows - 1), c.lastPage);
        EXPECT_EQ(g.cellsOf(0, 0).minX, c.map.minX);
        EXPECT_EQ(g.cellsOf(0, 0).minY, c.map.minY);
        // Both map edges and the first cell of the last page are tried on each axis, so a border
        // placed one cell off fails.
        for (const int32_t x : {c.map.minX, c.map.maxX, c.lastPage.minX})
            for (const int32_t y : {c.map.minY, c.map.maxY, c.lastPage.minY}) {
                const GridBounds page = g.cellsOf(g.columnOf(x), g.rowOf(y));
                EXPECT_TRUE(page.contains(x, y)) << x << ", " << y;
            }
        // Cells beyond the map are clipped to it; cells beside it touch no page.
        const auto all = g.pagesOf({kMin, kMax, kMin, kMax});
        ASSERT_TRUE(all);
        EXPECT_EQ(all->column0, 0);
        EXPECT_EQ(all->column1, c.columns - 1);
        EXPECT_EQ(all->row0, 0);
        EXPECT_EQ(all->row1, c.rows - 1);
        // The single north-west cell must give the last column and row.
        const auto corner = g.pagesOf({c.map.maxX, c.map.maxX, c.map.maxY, c.map.maxY});
        ASSERT_TRUE(corner);
        EXPECT_EQ(corner->column0, c.columns - 1);
        EXPECT_EQ(corner->row0, c.rows - 1);
        // With maxX at kMax there is no cell further west, and maxX + 1 would overflow.
        if (c.map.maxX < kMax) {
            EXPECT_FALSE(g.pagesOf({c.map.maxX + 1, kMax, c.map.minY, c.map.maxY}));
        }
        // The same guard to the south: minY - 1 does not exist when minY is kMin.
        if (c.map.minY > kMin) {
            EXPECT_FALSE(g.pagesOf({c.map.minX, c.map.maxX, kMin, c.map.minY - 1}));
        }
    }
    EXPECT_FALSE(PageGrid{}.pagesOf({0, 0, 0, 0})); // no map
}

} // namespace
} // namespace elev
