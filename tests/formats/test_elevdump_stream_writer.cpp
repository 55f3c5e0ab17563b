// The elevdump text written in pieces on several threads is the text written at once.
#include "formats/elevdump_writer.h"
#include "support/address_space_cap.h"

#include <gtest/gtest.h>
#include <cstdlib>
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

// With room for one piece but not for one a thread, the text is still written whole, formatted
// on the writing thread. In a fresh process, whose heap has no room left over from earlier
// tests.
TEST(StreamElevdump, WithoutRoomForAPieceAThreadItWritesOnOneThread) {
    if (kAddressSanitizer || kThreadSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator does not fail as the system's does";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const CellGrid map = RandomMap(GridBounds{-1024, 1023, -1024, 1023}, 9);
            // A digest of the text, so that checking it needs no room for the text.
            const auto digest = [&map](unsigned threads, bool* written) {
                uint64_t h = 1469598103934665603ull;
                *written = StreamElevdump(map, threads, [&h](std::string_view piece) {
                    for (const char c : piece)
                        h = (h ^ uint8_t(c)) * 1099511628211ull;
                    return true;
                });
                return h;
            };
            bool written = false;
            const uint64_t expected = digest(1, &written);
            uint64_t got = 0;
            {
                // Room for a few pieces (2.3 MB each), not for the 34 that 32 threads take.
                AddressSpaceCap cap(uint64_t(16) << 20);
                got = digest(32, &written);
            }
            std::_Exit(written && got == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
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
