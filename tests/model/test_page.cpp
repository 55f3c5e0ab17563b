#include "model/cell_grid.h"
#include "model/info_line.h"
#include "model/page.h"
#include "model/rounding.h"

#include <gtest/gtest.h>

namespace elev {
namespace {

struct PageCase {
    int32_t c, page, offset;
};

TEST(Page, PageAndOffsetAroundTheOrigin) {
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
        EXPECT_EQ(CellOfPage(PageOf(k.c), OffsetInPage(k.c)), k.c);
    }
}

TEST(InfoLine, SingleCellAndNegativeBounds) {
    EXPECT_EQ(ElevdumpInfoLine({5, 5, -7, -7}), " N -7    W 5    E 5    S -7");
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
    EXPECT_EQ(g.data()[g.size() - 1].height, 7);
    EXPECT_TRUE(g.data()[0].hole);
    EXPECT_TRUE(g.contains(-3, 10));
    EXPECT_FALSE(g.contains(5, 10));
}

TEST(Rounding, HalvesGoToEven) {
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
    EXPECT_EQ(floorDiv(7, -2), -4);
}

} // namespace
} // namespace elev
