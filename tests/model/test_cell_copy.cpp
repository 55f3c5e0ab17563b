#include "model/cell_copy.h"

#include <gtest/gtest.h>
#include <vector>

namespace elev {
namespace {

// Sizes on both sides of the point where the copy is split across two threads, odd ones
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

} // namespace
} // namespace elev
