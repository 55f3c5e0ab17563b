// Rows that grow northwards while a stream is read, and the grid they become.
#include "formats/growing_rows.h"

#include <gtest/gtest.h>

namespace elev {
namespace {

Cell Numbered(int64_t x, int64_t y) {
    Cell c;
    c.height = int32_t(x * 1000 + y);
    c.texture = uint8_t((x + y) & 63);
    return c;
}

void Fill(const CellRows& rows, int32_t maxX, int64_t y0, int64_t y1) {
    for (int64_t y = y0; y <= y1; ++y)
        for (int64_t x = rows.minX; x <= maxX; ++x)
            *rows.at(x, y) = Numbered(x, y);
}

void ExpectNumbered(const CellGrid& grid) {
    for (int32_t y = grid.minY(); y <= grid.maxY(); ++y)
        for (int32_t x = grid.minX(); x <= grid.maxX(); ++x)
            ASSERT_EQ(grid.at(x, y), Numbered(x, y)) << x << ", " << y;
}

TEST(GrowingRows, RowsAddedNorthwardsBecomeTheGridAsWritten) {
    // A grid small enough to be copied and one large enough for its pages to be handed over;
    // both grow a row at a time and then a few huge pages at once.
    for (const int32_t width : {5, 700}) {
        SCOPED_TRACE(width);
        GrowingRows rows(-3, -3 + width - 1, 40, 100000);
        EXPECT_EQ(rows.maxY(), 39);
        for (int64_t y = 40; y < 45; ++y) {
            rows.reach(y);
            Fill(rows.rows(), rows.maxX(), y, y);
        }
        rows.reach(44); // reaching rows already made keeps them
        rows.reach(1539);
        EXPECT_EQ(rows.maxY(), 1539);
        Fill(rows.rows(), rows.maxX(), 45, 1539);
        const Cell* const cells = rows.rows().cells;
        const CellGrid grid = rows.finish(1539, 4);
        EXPECT_EQ(grid.bounds(), (GridBounds{-3, -3 + width - 1, 40, 1539}));
        ExpectNumbered(grid);
        if (width == 700) { // 8.6 MB of cells: taken over, not copied
            EXPECT_EQ(grid.data(), cells);
        }
    }
}

TEST(GrowingRows, RowsNotWrittenAreZeroAndTheGridMayEndSouthOfTheLastRowMade) {
    GrowingRows rows(0, 999, -10, 5000);
    rows.reach(2000);
    Fill(rows.rows(), 999, -10, 100);
    const CellGrid grid = rows.finish(300, 2);
    EXPECT_EQ(grid.bounds(), (GridBounds{0, 999, -10, 300}));
    for (int32_t y = -10; y <= 300; ++y)
        for (int32_t x = 0; x <= 999; x += 37)
            ASSERT_EQ(grid.at(x, y), y <= 100 ? Numbered(x, y) : Cell{}) << x << ", " << y;
}

TEST(GrowingRows, CopyRowsPutsEveryCellAtItsPlaceInWiderRows) {
    GrowingRows narrow(10, 19, 0, 100);
    narrow.reach(49);
    Fill(narrow.rows(), 19, 0, 49);
    GrowingRows wide(5, 30, -7, 100);
    wide.reach(49);
    CopyRows(narrow.rows(), narrow.maxY(), wide.rows(), 3);
    const CellGrid grid = wide.finish(49, 1);
    for (int32_t y = -7; y <= 49; ++y)
        for (int32_t x = 5; x <= 30; ++x)
            ASSERT_EQ(grid.at(x, y), x >= 10 && x <= 19 && y >= 0 ? Numbered(x, y) : Cell{})
                << x << ", " << y;
}

} // namespace
} // namespace elev
