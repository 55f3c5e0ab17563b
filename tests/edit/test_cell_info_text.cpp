// The Cell info texts: for a map cell north before west, south and east for negative
// coordinates, and the cell's fields after its place; for a layer element the fields alone.

#include "edit/cell_info_text.h"

#include <gtest/gtest.h>
#include <limits>

namespace elev {
namespace {

TEST(CellPlaceText, NamesTheSideOfTheOriginOnEachAxis) {
    struct Case {
        int64_t x, y;
        const char* text;
    };
    const Case cases[] = {
        {0, 0, " N 0 - W 0"},
        {4, 3, " N 3 - W 4"},
        {-1, -2, " S 2 - E 1"},
        {7, -128, " S 128 - W 7"},
        {std::numeric_limits<int64_t>::min(), 0, " N 0 - E 9223372036854775808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellPlaceText(c.x, c.y), c.text) << c.x << ", " << c.y;
}

TEST(MapCellInfoText, FollowsThePlaceWithTheCellsFields) {
    EXPECT_EQ(MapCellInfoText(2, -1, Cell{-1250, 17, 3, true}, "."),
              " S 1 - W 2    H -12.5    T 17    R 3     Hole");
    EXPECT_EQ(MapCellInfoText(0, 0, Cell{100, 255, 0, false}, ","),
              " N 0 - W 0    H 1    T 255    R 0     No Hole");
}

TEST(LayerCellInfoText, HasTheFieldsWithoutAPlace) {
    EXPECT_EQ(LayerCellInfoText(Cell{1250, 3, 0, false}, "."),
              "              H 12.5    T 3    R 0     No Hole");
    EXPECT_EQ(LayerCellInfoText(Cell{-32768, 200, 7, true}, ","),
              "              H -327,68    T 200    R 7     Hole");
}

} // namespace
} // namespace elev
