#include "model/cell_copy.h"

#include <gtest/gtest.h>
#include <vector>

namespace elev {
namespace {

// Sizes on both sides of the point where the copy is cut into pieces for threads, odd ones
// included so that the halves differ in length.
TEST(CopyCells, CopiesEveryCellWhetherSplitOrNot) {
    for (size_t count : {size_t(0), size_t(1), size_t(524287), size_t(524288), size_t(1048577)}) {
        std::vector<Cell> from(count), to(count + 1);
        for (size_t i = 0; i < count; ++i)
            from[i] = Cell{int32_t(i * 7 - 1000), uint8_t(i), uint8_t(i >> 8), (i % 3) == 0, 0};
        to[count] = Cell{42, 1, 2, true, 0}; // the cell after the copy stays as it was
        CopyCells(to.data(), from.data(), count);
        for (size_t i = 0; i < count; ++i)
            ASSERT_EQ(to[i], from[i]) << "count " << count << " cell " << i;
        EXPECT_EQ(to[count], (Cell{42, 1, 2, true, 0}));
    }
}

// A grid of no cells, of one, of part of a piece, and of several pieces with a short last one.
TEST(CopyOfGrid, CopiesEveryCellAndTheBounds) {
    EXPECT_TRUE(CopyOfGrid(CellGrid()).empty());
    for (const GridBounds bounds :
         {GridBounds{}, GridBounds{-3, 4, 10, 12}, GridBounds{-1024, 1023, -700, 600}}) {
        CellGrid grid(bounds);
        for (size_t i = 0; i < grid.size(); ++i)
            grid.data()[i] =
                Cell{int32_t(i * 13 - 5000), uint8_t(i), uint8_t(i >> 8), i % 5 == 0, 0};
        const CellGrid copy = CopyOfGrid(grid);
        ASSERT_EQ(copy.bounds(), grid.bounds());
        ASSERT_EQ(copy.size(), grid.size());
        for (size_t i = 0; i < grid.size(); ++i)
            ASSERT_EQ(copy.data()[i], grid.data()[i]) << "cell " << i;
    }
}

} // namespace
} // namespace elev
