/*
 * Checks how the pencil, the pipette and the rectangle tools write cells and which cells they
 * report for repainting. A typical test fills a grid, runs one tool and compares cell by cell with
 * the old contents, so that a stray write fails as surely as a missing one. The pencil answers
 * with a list of cells, the rectangle tools with the clipped rectangle or with nothing. The
 * height, multiplier and smooth rectangles join the fill where grid limits are tested: at the ends
 * of the coordinate range and on a grid without cells.
 */
#include "footprints.h"
#include "tools/height_tools.h"
#include "tools/multiplier.h"
#include "tools/paint_tools.h"
#include "tools/smooth_tools.h"
#include "tools/tool_area.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <gtest/gtest.h>
#include <limits>

namespace elev {
namespace {

using testing::Cells;
using testing::Lists;
using testing::Pen;

// Every cell different, so that a write to the wrong cell shows.
CellGrid PatternGrid(const GridBounds& b) {
    CellGrid g(b);
    // Heights stay distinct while the rows span fewer than 1000 values: (1, -64) gives 936 and (0,
    // 63) gives 63. Masking a negative x still lands in 0..63, as -1 & 63 is 63.
    for (int32_t y = b.minY; y <= b.maxY; ++y)
        for (int32_t x = b.minX; x <= b.maxX; ++x)
            g.at(x, y) = Cell{x * 1000 + y, uint8_t(x & 63), uint8_t(y & 3), ((x + y) & 1) != 0};
    return g;
}

// Texture 200 and rotation 7 lie outside the 0..63 and 0..3 that PatternGrid produces, so a
// painted cell never equals an untouched one. kPainted is what a cell becomes when no mask is set.
const PaintCell kPaint{-1234, 200, 7, true};
const Cell kPainted{-1234, 200, 7, true};

TEST(Pencil, EachMaskLeavesExactlyItsAttributeAlone) {
    // The four bits of m run through all 16 mask combinations. A set mask keeps the old value: m =
    // 0 leaves -1234, 200, 7, true and m = 15 leaves 55, 3, 1, false. The old cell differs from
    // the paint in all four attributes, so each check can tell the two apart.
    for (int m = 0; m < 16; ++m) {
        const PaintMask masks{(m & 1) != 0, (m & 2) != 0, (m & 4) != 0, (m & 8) != 0};
        CellGrid g(GridBounds{0, 2, 0, 2});
        const Cell old{55, 3, 1, false};
        g.at(1, 1) = old;
        const auto changed = PencilDab(g, Pen(1, 1, 1, true), kPaint, masks);
        ASSERT_EQ(Cells(changed), (std::vector<CellPos>{{1, 1}})) << m;
        const Cell& c = g.at(1, 1);
        EXPECT_EQ(c.height, masks.height ? old.height : kPaint.height) << m;
        EXPECT_EQ(c.texture, masks.texture ? old.texture : kPaint.texture) << m;
        EXPECT_EQ(c.rotation, masks.rotation ? old.rotation : kPaint.rotation) << m;
        EXPECT_EQ(c.hole, masks.hole ? old.hole : kPaint.hole) << m;
        EXPECT_EQ(c.reserved, 0);
    }
}

TEST(Pencil, DiscOfFiveAtTheSouthEastCornerPaintsTheSixCellsInsideTheMap) {
    const GridBounds b{-64, 63, -64, 63};
    CellGrid g = PatternGrid(b);
    const CellGrid before = g;
    // minX is the east edge and minY the south edge, so only offsets of 0 and more stay on the
    // map: 6 of the disc's 13 cells.
    const auto changed = PencilDab(g, Pen(b.minX, b.minY, 5, true), kPaint, {});
    // Centre, its two inner neighbours, the two inner tips and the inner diagonal cell, in
    // footprint order (columns from west to east, each from north to south).
    const std::vector<CellPos> expected{{-62, -64}, {-63, -63}, {-63, -64},
                                        {-64, -62}, {-64, -63}, {-64, -64}};
    // The order is part of the check. West and north have the larger coordinates, so x falls from
    // column to column and y falls within each.
    EXPECT_EQ(Cells(changed), expected);
    for (int32_t y = b.minY; y <= b.maxY; ++y)
        for (int32_t x = b.minX; x <= b.maxX; ++x) {
            EXPECT_EQ(g.at(x, y), Lists(changed, {x, y}) ? kPainted : before.at(x, y))
                << x << "," << y;
        }
}

TEST(Pencil, FootprintsAreClippedAtEveryCornerOfAZeroBasedBlock) {
    struct Case {
        int32_t x, y;
        int size;
        bool disc;
        size_t cells;
    };
    // A 4 x 3 paste block: indices 0..3 and 0..2.
    const Case cases[] = {
        {0, 0, 5, true, 6}, {3, 2, 5, true, 6},    {0, 2, 3, false, 4},  {3, 0, 3, false, 4},
        {1, 1, 3, true, 5}, {1, 1, 11, false, 12}, {0, 0, 11, true, 12}, {3, 0, 1, true, 1},
    };
    // The third case, for instance, is a 3 x 3 square around (0, 2): it reaches x -1..1 and y
    // 1..3, of which x 0..1 and y 1..2 exist, hence 4 cells.
    for (const Case& k : cases) {
        CellGrid block = CellGrid::block(4, 3);
        const auto changed = PencilDab(block, Pen(k.x, k.y, k.size, k.disc), kPaint, {});
        EXPECT_EQ(changed.size(), k.cells) << k.x << "," << k.y << " size " << k.size;
        size_t painted = 0;
        // Counting in the storage catches a cell that was written without being reported, or
        // reported without being written.
        for (size_t i = 0; i < block.size(); ++i)
            painted += block.data()[i] == kPainted;
        EXPECT_EQ(painted, k.cells);
    }
}

TEST(Pencil, AllMasksChangeNothingButStillReportTheFootprintForRepainting) {
    CellGrid g = PatternGrid({0, 9, 0, 9});
    const CellGrid before = g;
    const auto changed =
        PencilDab(g, Pen(5, 5, 5, true), kPaint, PaintMask{true, true, true, true});
    EXPECT_EQ(changed.size(), 13u);
    EXPECT_EQ(g, before);
}

TEST(Pipette, PicksAllFourAttributesWhateverTheirRangeAndTheNextDabSetsHoles) {
    CellGrid g(GridBounds{-3, 3, -3, 3});
    // -40000 is below the 16-bit range, so a pick that clamped or narrowed the height would show.
    g.at(-2, 1) = Cell{-40000, 250, 9, true};
    const PaintCell picked = PipettePick(g, -2, 1);
    EXPECT_EQ(picked, (PaintCell{-40000, 250, 9, true}));
    PencilDab(g, Pen(1, 1, 3, false), picked, {});
    for (int32_t x = 0; x <= 2; ++x)
        for (int32_t y = 0; y <= 2; ++y)
            EXPECT_TRUE(g.at(x, y).hole);
    EXPECT_FALSE(g.at(-1, 1).hole);
}

TEST(Pipette, BoxTextsShowTheCellInEveryBoxEvenOverMasks) {
    const PaintBoxTexts hole = PipetteBoxTexts(Cell{-5, 250, 9, true}, ",");
    // Heights are shown in hundredths with the given decimal separator: -5 becomes -0,05, and 1250
    // becomes 12.5 without a trailing zero.
    EXPECT_EQ(hole, (PaintBoxTexts{"-0,05", "250", "9", "Hole"}));
    EXPECT_EQ(PipetteBoxTexts(Cell{1250, 0, 3, false}, "."),
              (PaintBoxTexts{"12.5", "0", "3", "No Hole"}));
    EXPECT_EQ(MaskOf(hole), PaintMask{});
}

TEST(FillRectangle, WritesEveryCellOfThinSelectionsAndNothingOutside) {
    const GridBounds map{-5, 5, -5, 5};
    // Bounds list minX, maxX, minY, maxY with both ends included, so {3, 3, 3, 3} is a single
    // cell.
    const GridBounds selections[] = {{2, 2, -4, 4}, {-3, 3, 1, 1}, {0, 1, -5, 5},
                                     {-5, 5, 4, 5}, {3, 3, 3, 3},  map};
    for (const GridBounds& sel : selections) {
        CellGrid g = PatternGrid(map);
        const CellGrid before = g;
        const PaintMask masks{false, true, false, false};
        const auto area = FillRectangle(g, sel, kPaint, masks);
        ASSERT_TRUE(area.has_value());
        EXPECT_EQ(*area, sel);
        for (int32_t y = map.minY; y <= map.maxY; ++y)
            for (int32_t x = map.minX; x <= map.maxX; ++x) {
                Cell want = before.at(x, y);
                if (sel.contains(x, y))
                    WritePaint(want, kPaint, masks);
                EXPECT_EQ(g.at(x, y), want) << sel << " " << x << "," << y;
            }
    }
}

TEST(FillRectangle, WholePasteBlockAndRectanglesOffTheGrid) {
    CellGrid block = CellGrid::block(3, 5);
    const auto area = FillRectangle(block, block.bounds(), kPaint, {});
    ASSERT_TRUE(area.has_value());
    EXPECT_EQ(*area, (GridBounds{0, 2, 0, 4}));
    for (size_t i = 0; i < block.size(); ++i)
        EXPECT_EQ(block.data()[i], kPainted);

    CellGrid g(GridBounds{0, 3, 0, 3});
    EXPECT_FALSE(FillRectangle(g, {10, 12, 0, 3}, kPaint, {}).has_value());
    // The result is the part on the grid, not the rectangle asked for: x 2..9 becomes 2..3 and y
    // -4..1 becomes 0..1.
    EXPECT_EQ(FillRectangle(g, {2, 9, -4, 1}, kPaint, {}), (GridBounds{2, 3, 0, 1}));
}

TEST(RectangleTools, ActOnlyOnAPressInsideAnExistingSelection) {
    const GridBounds sel{-2, 4, 10, 10};
    EXPECT_TRUE(RectangleToolActs(true, sel, -2, 10));
    EXPECT_TRUE(RectangleToolActs(true, sel, 4, 10));
    EXPECT_FALSE(RectangleToolActs(true, sel, 5, 10));
    EXPECT_FALSE(RectangleToolActs(true, sel, 0, 11));
    EXPECT_FALSE(RectangleToolActs(false, sel, 0, 10));
}

// A map whose north row is the last 32-bit coordinate and whose east column is the first: the
// rectangle tools visit every selected row once and stop there.
TEST(RectangleTools, WholeMapAtTheEndsOfTheCoordinateRange) {
    constexpr int32_t lo = std::numeric_limits<int32_t>::min();
    constexpr int32_t hi = std::numeric_limits<int32_t>::max();
    const GridBounds map{lo, lo + 3, hi - 3, hi};
    CellGrid g(map);
    ASSERT_EQ(FillRectangle(g, map, kPaint, {}), map);
    // Walked by storage index: with maxY at the largest int32_t, a loop on y <= maxY would
    // overflow instead of ending.
    for (size_t i = 0; i < g.size(); ++i)
        EXPECT_EQ(g.data()[i], kPainted);

    // Each tool works on the heights the one before left: -1234 + 1000 = -234, then -234 * 2 =
    // -468.
    ASSERT_EQ(HeightRectangle(g, map, 1000), map);
    for (size_t i = 0; i < g.size(); ++i)
        EXPECT_EQ(g.data()[i].height, -234);

    ASSERT_EQ(MultiplyRectangle(g, map, 0, 2.0f), map);
    for (size_t i = 0; i < g.size(); ++i)
        EXPECT_EQ(g.data()[i].height, -468);

    g.at(lo + 1, hi - 1).height = 1000;
    CellGrid scratch;
    ASSERT_EQ(SmoothRectangle(g, map, scratch), map);
    EXPECT_EQ(g.at(lo + 1, hi - 1).height, -174); // (2000 - 8 * 468) / 10 = -174.4
    EXPECT_EQ(g.at(lo, hi).height, -468);         // the edge keeps its height
}

// An empty grid has no cells, although its default bounds name the cell (0, 0): no rectangle
// tool writes there or names anything to repaint, even for a rectangle over that cell.
TEST(RectangleTools, LeaveAnEmptyGridAloneAndNameNothing) {
    const GridBounds overTheOrigin{-2, 2, -2, 2};
    CellGrid scratch;
    const std::pair<const char*, std::function<std::optional<GridBounds>(CellGrid&)>> tools[] = {
        {"fill", [&](CellGrid& g) { return FillRectangle(g, overTheOrigin, {500, 1, 1, true}, {}); }},
        {"height", [&](CellGrid& g) { return HeightRectangle(g, overTheOrigin, 100); }},
        {"multiplier", [&](CellGrid& g) { return MultiplyRectangle(g, overTheOrigin, 0, 2.0f); }},
        {"smooth", [&](CellGrid& g) { return SmoothRectangle(g, overTheOrigin, scratch); }},
    };
    for (const auto& [name, tool] : tools) {
        CellGrid empty;
        EXPECT_EQ(tool(empty), std::nullopt) << name;
        EXPECT_TRUE(empty.empty()) << name;
    }
    EXPECT_EQ(CellGrid().cellsIn(overTheOrigin), std::nullopt);
    // With cells present, the same rectangle is clipped as usual: -2..2 on 0..3 leaves 0..2.
    EXPECT_EQ(CellGrid(GridBounds{0, 3, 0, 3}).cellsIn(overTheOrigin), (GridBounds{0, 2, 0, 2}));
}

} // namespace
} // namespace elev
