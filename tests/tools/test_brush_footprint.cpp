/*
 * Checks which cells a square or disc brush touches around a centre, in what order they are
 * listed, and how the list shrinks at map edges and at the ends of the 32-bit range. One table of
 * brush sizes drives the count, order, corner and coverage tests, so a new size is added there.
 * The unclipped footprint is the reference for the clipped one, and the footprint about (0, 0) is
 * the reference for the coverage query by offset.
 */
#include "tools/brush_footprint.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <set>
#include <vector>

namespace elev {
namespace {

// discHalfWidths is indexed by the distance from the centre row, so it needs radius + 1 entries; a
// shorter list would be read past its end.
struct SizeCase {
    uint8_t size;
    size_t square, disc;
    std::vector<int> discHalfWidths; // rows dy = 0, 1, ..., r
};

// Disc of 7: the centre row has 2 * 3 + 1 = 7 cells, and the rows on each side have 5, 5 and 1,
// which makes 7 + 2 * 11 = 29.
const SizeCase kSizes[] = {
    {1, 1, 1, {0}},
    {3, 9, 5, {1, 0}},
    {5, 25, 13, {2, 1, 0}},
    {7, 49, 29, {3, 2, 2, 0}},
    {9, 81, 49, {4, 3, 3, 2, 0}},
    {11, 121, 81, {5, 4, 4, 4, 3, 0}},
};

TEST(BrushFootprint, CellCountsAndDiscRowsForEverySize) {
    for (const auto& k : kSizes) {
        const Brush square{BrushShape::Square, k.size};
        const Brush disc{BrushShape::Disc, k.size};
        EXPECT_EQ(BrushFootprint(square, 10, -20).size(), k.square) << int(k.size);
        const Footprint f = BrushFootprint(disc, 10, -20);
        ASSERT_EQ(f.size(), k.disc) << int(k.size);

        // Half-width of each row, symmetric about the centre.
        std::map<int, int> halfWidth;
        for (const CellPos& c : f) {
            // The centre is (10, -20), so these are distances from it, with both halves of the
            // disc folded together.
            const int dy = std::abs(c.y + 20), dx = std::abs(c.x - 10);
            halfWidth[dy] = std::max(halfWidth[dy], dx);
        }
        const int r = square.radius();
        for (int dy = 0; dy <= r; ++dy)
            EXPECT_EQ(halfWidth[dy], k.discHalfWidths[dy])
                << "size " << int(k.size) << " dy " << dy;
        // Rows are contiguous: 2h+1 cells on both sides of the centre row.
        size_t sum = 0;
        // The widest cell of a row does not reveal a gap inside it. Since the footprint has k.disc
        // cells, rows that add up to the same count must be full: for size 5, 1 + 3 + 5 + 3 + 1 =
        // 13.
        for (int dy = -r; dy <= r; ++dy)
            sum += 2 * k.discHalfWidths[std::abs(dy)] + 1;
        EXPECT_EQ(sum, k.disc);
    }
}

TEST(BrushFootprint, EnumeratesFromNorthWestColumnByColumn) {
    // For i then j: (X + r - i, Y + r - j), disc cells skipped.
    const Footprint sq = BrushFootprint({BrushShape::Square, 3}, 0, 0);
    const std::vector<CellPos> expectedSquare = {{1, 1},  {1, 0},  {1, -1}, {0, 1},  {0, 0},
                                                 {0, -1}, {-1, 1}, {-1, 0}, {-1, -1}};
    EXPECT_EQ(std::vector<CellPos>(sq.begin(), sq.end()), expectedSquare);

    const Footprint disc = BrushFootprint({BrushShape::Disc, 3}, 5, 7);
    // The square's order with its four corners left out, so the first column keeps only (6, 7).
    const std::vector<CellPos> expectedPlus = {{6, 7}, {5, 8}, {5, 7}, {5, 6}, {4, 7}};
    EXPECT_EQ(std::vector<CellPos>(disc.begin(), disc.end()), expectedPlus);

    // Every footprint follows the order strictly: x descending, then y descending.
    for (const auto& k : kSizes)
        for (BrushShape s : {BrushShape::Disc, BrushShape::Square}) {
            const Footprint f = BrushFootprint({s, k.size}, -3, 4);
            for (size_t n = 1; n < f.size(); ++n) {
                const CellPos a = f[n - 1], b = f[n];
                // The comparison is strict, so it also rules out a cell listed twice.
                EXPECT_TRUE(a.x > b.x || (a.x == b.x && a.y > b.y)) << int(k.size);
            }
        }
}

TEST(BrushFootprint, ShapeTextOnlyCIsADisc) {
    EXPECT_EQ(BrushShapeFromText("c"), BrushShape::Disc);
    EXPECT_EQ(BrushShapeFromText("r"), BrushShape::Square);
    // The match is case-sensitive, and unknown or empty text falls back to the square instead of
    // failing.
    EXPECT_EQ(BrushShapeFromText("C"), BrushShape::Square);
    EXPECT_EQ(BrushShapeFromText(""), BrushShape::Square);
    EXPECT_EQ(BrushShapeText(BrushShape::Disc), "c");
    EXPECT_EQ(BrushShapeText(BrushShape::Square), "r");
}

TEST(BrushFootprint, ClippedAtEachCornerOfTheMap) {
    const GridBounds map{0, 127, -64, 63};
    struct Corner {
        int32_t x, y;
    };
    const Corner corners[] = {{0, -64}, {127, -64}, {0, 63}, {127, 63}};
    for (const auto& k : kSizes)
        for (BrushShape s : {BrushShape::Disc, BrushShape::Square})
            for (const Corner c : corners) {
                const Brush b{s, k.size};
                const Footprint all = BrushFootprint(b, c.x, c.y);
                const Footprint in = BrushFootprint(b, c.x, c.y, map);
                // Exactly the unclipped cells that lie on the map, in the same order.
                std::vector<CellPos> expected;
                for (const CellPos& p : all)
                    if (map.contains(p.x, p.y))
                        expected.push_back(p);
                EXPECT_EQ(std::vector<CellPos>(in.begin(), in.end()), expected);
                // A corner keeps one quarter of the footprint, centre row and column included.
                const int r = b.radius();
                // A disc without its centre splits into four equal parts, each holding one arm of
                // the cross. The corner keeps one part, the second arm of r cells and the centre:
                // for size 5, 12 / 4 + 2 + 1 = 6. A square of 5 keeps 3 * 3 = 9.
                const size_t quarter = s == BrushShape::Square
                                           ? size_t(r + 1) * (r + 1)
                                           : (k.disc - 1) / 4 + size_t(2 * r) / 2 + 1;
                EXPECT_EQ(in.size(), quarter) << int(k.size) << " at " << c.x << "," << c.y;
            }
}

TEST(BrushFootprint, CornerOfTheMapSixCellsOfTheDiscOfFive) {
    // A disc of 5 at the map's north-west corner keeps the quarter of 13: 6 cells.
    const GridBounds map{-10, 10, -10, 10};
    const Footprint f = BrushFootprint({BrushShape::Disc, 5}, 10, 10, map);
    const std::vector<CellPos> expected = {{10, 10}, {10, 9}, {10, 8}, {9, 10}, {9, 9}, {8, 10}};
    EXPECT_EQ(std::vector<CellPos>(f.begin(), f.end()), expected);
}

TEST(BrushFootprint, OneCellMapAndEdgeOfTheCoordinateRange) {
    const GridBounds one{5, 5, -7, -7};
    // Of the 121 cells only the centre is on the map.
    const Footprint f = BrushFootprint({BrushShape::Square, 11}, 5, -7, one);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0], (CellPos{5, -7}));

    constexpr int32_t big = std::numeric_limits<int32_t>::max();
    constexpr int32_t small = std::numeric_limits<int32_t>::min();
    // No wrap-around: cells past the 32-bit range are left out.
    EXPECT_EQ(BrushFootprint({BrushShape::Square, 3}, big, small).size(), 4u);
    // A wrapped x would come out near the minimum and a wrapped y near the maximum, so both bounds
    // would catch it. The column x + 1 and the row y - 1 do not exist here, which leaves 2 x 2
    // cells.
    for (const CellPos& c : BrushFootprint({BrushShape::Square, 3}, big, small)) {
        EXPECT_GE(c.x, big - 1);
        EXPECT_LE(c.y, small + 1);
    }
}

TEST(BrushFootprint, CoversMatchesTheFootprint) {
    for (const auto& k : kSizes)
        for (BrushShape s : {BrushShape::Disc, BrushShape::Square}) {
            const Brush b{s, k.size};
            std::set<std::pair<int, int>> cells;
            for (const CellPos& c : BrushFootprint(b, 0, 0))
                cells.insert({c.x, c.y});
            // Offsets run to 6, one past the largest radius of 5, so every size is also asked
            // about cells outside its square.
            for (int dx = -6; dx <= 6; ++dx)
                for (int dy = -6; dy <= 6; ++dy)
                    EXPECT_EQ(BrushCovers(b, dx, dy), cells.count({dx, dy}) == 1);
        }
}

} // namespace
} // namespace elev
