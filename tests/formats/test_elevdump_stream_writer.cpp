// The elevdump text written in pieces on several threads is the text written at once.
#include "formats/elevdump_writer.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace elev {
namespace {

CellGrid RandomMap(const GridBounds& bounds, uint32_t seed) {
    std::mt19937 rng(seed);
    CellGrid map(bounds);
    for (size_t i = 0; i < map.size(); ++i) {
        Cell& c = map.data()[i];
        // Runs of equal cells, so that every kind of block line occurs.
        if (i > 0 && rng() % 4 != 0) {
            c = map.data()[i - 1];
            continue;
        }
        c.height = int32_t(rng() % 4000) - 2000;
        c.texture = uint8_t(rng() % 64);
        c.rotation = uint8_t(rng() % 4);
        c.hole = rng() % 16 == 0;
    }
    return map;
}

TEST(StreamElevdump, PiecesJoinToTheWholeTextWithAnyThreads) {
    // Whole blocks only, edges left over on one or both sides, several pieces, a thin map.
    for (const GridBounds bounds :
         {GridBounds{-64, 63, -64, 63}, GridBounds{-300, 101, 7, 410}, GridBounds{0, 5, 0, 900},
          GridBounds{-3, -2, 0, 1}}) {
        SCOPED_TRACE(::testing::PrintToString(bounds));
        const CellGrid map = RandomMap(bounds, uint32_t(bounds.maxY));
        const std::string whole = WriteElevdump(map);
        for (unsigned threads : {1u, 2u, 3u, 8u}) {
            std::string joined;
            size_t pieces = 0;
            EXPECT_TRUE(StreamElevdump(map, threads, [&](std::string_view piece) {
                joined.append(piece);
                ++pieces;
                return true;
            }));
            EXPECT_EQ(joined, whole) << threads << " threads";
            EXPECT_GE(pieces, 1u);
        }
    }
}

TEST(StreamElevdump, StopsAtTheFirstFailedWrite) {
    const CellGrid map = RandomMap(GridBounds{-512, 511, -512, 511}, 5);
    for (unsigned threads : {1u, 4u}) {
        size_t calls = 0;
        EXPECT_FALSE(StreamElevdump(map, threads, [&](std::string_view) { return ++calls < 2; }));
        EXPECT_EQ(calls, 2u);
    }
}

TEST(StreamElevdump, AMapThatCannotBeWrittenGivesNoPiece) {
    size_t calls = 0;
    auto count = [&](std::string_view) { return ++calls > 0; };
    EXPECT_TRUE(StreamElevdump(CellGrid(GridBounds{0, 0, 0, 9}), 4, count));
    EXPECT_TRUE(StreamElevdump(CellGrid(), 4, count));
    EXPECT_EQ(calls, 0u);
}

} // namespace
} // namespace elev
