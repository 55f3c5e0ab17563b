// Go to cell's lookup: the typed texts read as whole numbers, a cell on the map found as it
// is, a page found at the middle of its part on the map, and refusals that say what the map
// covers; also for maps at the corners of the 32-bit range and numbers far beyond them.

#include "edit/cell_target.h"

#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace elev {
namespace {

// The corner maps in the table are built inward from these limits, as kMax - 3 or kMin + 3, so the
// bounds themselves do not overflow.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// One lookup: the two texts as typed, the map they are looked up on, and the expected answer. A
// row has either a cell and an empty refusal, or no cell and the full refusal text.
struct Case {
    const char* name;
    TargetKind kind;
    const char* x;
    const char* y;
    GridBounds map;
    std::optional<CellPoint> cell; // or the refusal:
    const char* refusal;
};

// Page p covers the cells 128p - 64 to 128p + 63. Page 0 is cut to this map's X 0 to 63 and Y 0 to
// 47, and the middle, rounded down, is 31, 23.
constexpr GridBounds kSmall{0, 63, 0, 47};   // within page 0, which runs from -64 to 63
// Page -2 keeps only X -200 to -193 here. The middle is -196.5 and gives -197, so halves round
// down and not toward zero. Page 2 keeps 192 to 300 and gives 246.
constexpr GridBounds kWide{-200, 300, 10, 20}; // over pages -2 to 2 in X, page 0 in Y

// Numbers are read as signed 64-bit values: one past the maximum is refused as not a whole number,
// while the minimum is read and refused as off the map. Page numbers need the same care, since the
// largest one times 128 would overflow 64 bits. The highest page, 16777216, starts at cell
// 2147483584 and ends beyond the 32-bit range, so its cells must be clipped to the map before they
// are narrowed to 32 bits.
const Case kCases[] = {
    {"a cell of the map", TargetKind::Cell, "5", "7", kSmall, CellPoint{5, 7}, ""},
    {"its corners", TargetKind::Cell, "63", "0", kSmall, CellPoint{63, 0}, ""},
    {"blanks around, signs", TargetKind::Cell, " \t+12 ", " -0\n", kSmall, CellPoint{12, 0}, ""},
    {"a cell beside the map", TargetKind::Cell, "64", "0", kSmall, std::nullopt,
     "There is no cell 64, 0 on the map.\r\n"
     "The map's cells run in X from 0 to 63 and in Y from 0 to 47."},
    {"a negative cell", TargetKind::Cell, "-1", "-1", kSmall, std::nullopt,
     "There is no cell -1, -1 on the map.\r\n"
     "The map's cells run in X from 0 to 63 and in Y from 0 to 47."},
    {"an empty box", TargetKind::Cell, "", "3", kSmall, std::nullopt,
     "The cell's X and Y must be whole numbers."},
    {"only blanks", TargetKind::Page, "  ", "0", kSmall, std::nullopt,
     "The page's X and Y must be whole numbers."},
    {"a fraction", TargetKind::Cell, "1.5", "3", kSmall, std::nullopt,
     "The cell's X and Y must be whole numbers."},
    {"letters after digits", TargetKind::Cell, "3", "7x", kSmall, std::nullopt,
     "The cell's X and Y must be whole numbers."},
    {"two signs", TargetKind::Cell, "+-3", "7", kSmall, std::nullopt,
     "The cell's X and Y must be whole numbers."},
    {"blanks inside", TargetKind::Cell, "1 2", "7", kSmall, std::nullopt,
     "The cell's X and Y must be whole numbers."},
    {"beyond 64 bits", TargetKind::Cell, "9223372036854775808", "0", kSmall, std::nullopt,
     "The cell's X and Y must be whole numbers."},
    {"64 bits, off the map", TargetKind::Cell, "-9223372036854775808", "0", kSmall, std::nullopt,
     "There is no cell -9223372036854775808, 0 on the map.\r\n"
     "The map's cells run in X from 0 to 63 and in Y from 0 to 47."},
    {"a page clipped to the map", TargetKind::Page, "0", "0", kSmall, CellPoint{31, 23}, ""},
    {"a whole page inside", TargetKind::Page, "1", "0", kWide, CellPoint{127, 15}, ""},
    {"the west page's part", TargetKind::Page, "2", "0", kWide, CellPoint{246, 15}, ""},
    {"the east page's part", TargetKind::Page, "-2", "0", kWide, CellPoint{-197, 15}, ""},
    {"a page off the map", TargetKind::Page, "3", "0", kWide, std::nullopt,
     "There is no page 3, 0 on the map.\r\n"
     "The map's pages run in X from -2 to 2 and in Y from 0 to 0."},
    {"a page number far beyond any map", TargetKind::Page, "9223372036854775807", "0", kSmall,
     std::nullopt,
     "There is no page 9223372036854775807, 0 on the map.\r\n"
     "The map's pages run in X from 0 to 0 and in Y from 0 to 0."},
    {"the highest corner cell", TargetKind::Cell, "2147483647", "2147483647",
     GridBounds{kMax - 3, kMax, kMax - 3, kMax}, CellPoint{kMax, kMax}, ""},
    {"the lowest corner cell", TargetKind::Cell, "-2147483648", "-2147483648",
     GridBounds{kMin, kMin + 3, kMin, kMin + 3}, CellPoint{kMin, kMin}, ""},
    {"one past the highest", TargetKind::Cell, "2147483648", "2147483647",
     GridBounds{kMax - 3, kMax, kMax - 3, kMax}, std::nullopt,
     "There is no cell 2147483648, 2147483647 on the map.\r\n"
     "The map's cells run in X from 2147483644 to 2147483647 and in Y from 2147483644 to "
     "2147483647."},
    {"the highest page", TargetKind::Page, "16777216", "16777216",
     GridBounds{kMax - 3, kMax, kMax - 3, kMax}, CellPoint{kMax - 2, kMax - 2}, ""},
    {"the lowest page", TargetKind::Page, "-16777216", "-16777216",
     GridBounds{kMin, kMin + 3, kMin, kMin + 3}, CellPoint{kMin + 1, kMin + 1}, ""},
};

TEST(FindCellTarget, FindsCellsAndPagesOrSaysWhy) {
    for (const Case& c : kCases) {
        // The kind decides whether the texts count cells or pages, and also the wording and the
        // units of the limits in a refusal.
        const CellTarget target = FindCellTarget(c.kind, c.x, c.y, c.map);
        EXPECT_EQ(target.cell, c.cell) << c.name;
        // The refusal is compared on found cells too, where it must be empty. The match is exact,
        // down to the \r\n between the two sentences, so a change of wording has to be made in the
        // table as well.
        EXPECT_EQ(target.refusal, c.refusal) << c.name;
    }
}

} // namespace
} // namespace elev
