/*
 * Checks the scaling of heights about a zero level, with halves rounded to even and results held
 * to -32768..32767, first for one height and then for a rectangle, and after that the text boxes
 * that supply the zero level and the factor. The zero level is typed in whole units and stored in
 * hundredths; the factor stays a single-precision number. Text that does not read as a number
 * yields no value, and the committed one then stays in force. Showing runs the other way, from the
 * stored value to a short text.
 */
#include "tools/multiplier.h"
#include "tools/multiplier_boxes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace elev {
namespace {

TEST(MultipliedHeight, ExamplesAndLimits) {
    struct Case {
        int32_t h, z;
        float f;
        int32_t want;
    };
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // The distance from z is scaled and z added back: 100 + (300 - 100) * -1 = -100. With z at
    // kMin the distance 32767 - z is 2147516415, too big for 32 bits. A factor of 3.0e38 gives
    // products no integer type holds, so the limit has to act before the conversion to an integer.
    const Case cases[] = {
        // factor 0.5 about 0: halves go to the even neighbour
        {1000, 0, 0.5f, 500},
        {3, 0, 0.5f, 2},
        {5, 0, 0.5f, 2},
        {-3, 0, 0.5f, -2},
        // factor 2 runs into the limits
        {20000, 0, 2.0f, 32767},
        {-20000, 0, 2.0f, -32768},
        // factor -1 about z = 100
        {300, 100, -1.0f, -100},
        {100, 100, -1.0f, 100},
        // factor 1 keeps, factor 0 sets to z
        {-32768, 0, 1.0f, -32768},
        {12345, -500, 1.0f, 12345},
        {777, -250, 0.0f, -250},
        // 0.1 is the single-precision value nearest 0.1 (slightly above it)
        {1000, 0, 0.1f, 100},
        {5, 0, 0.1f, 1}, // 0.50000001 (exact 0.1 would give the even 0)
        {15, 0, 0.1f, 2},
        // the zero level may lie outside the height range; h - z does not overflow
        {32767, kMin, 0.0f, -32768},
        {-32768, std::numeric_limits<int32_t>::max(), 1.0f, -32768},
        {0, 0, 3.0e38f, 0},
        {1, 0, 3.0e38f, 32767},
        {-1, 0, 3.0e38f, -32768},
        // heights beyond the range are limited even by factor 1
        {50000, 0, 1.0f, 32767},
    };
    for (const Case& k : cases)
        EXPECT_EQ(MultipliedHeight(k.h, k.z, k.f), k.want) << k.h << " z " << k.z << " f " << k.f;
}

TEST(MultipliedHeight, FactorIsWidenedFromSinglePrecision) {
    // 0.7f lies below 0.7: 0.7f x 5 = 3.4999999 gives 3 where an exact 3.5 would give 4.
    EXPECT_EQ(MultipliedHeight(5, 0, 0.7f), 3);
    // Rounding is symmetric about zero: -3.4999999 goes to -3, where an exact -3.5 would give -4.
    EXPECT_EQ(MultipliedHeight(-5, 0, 0.7f), -3);
    // 1.1f lies above 1.1: 1.1f x 15 = 16.5000003 gives 17 where an exact 16.5 would give 16.
    EXPECT_EQ(MultipliedHeight(15, 0, 1.1f), 17);
}

TEST(MultipliedHeight, NonFiniteFactorLeavesTheHeight) {
    EXPECT_EQ(MultipliedHeight(77, 0, std::numeric_limits<float>::infinity()), 77);
    // The height equals the zero level here, yet 0 times NaN is still NaN, so a zero distance does
    // not replace the check of the factor.
    EXPECT_EQ(MultipliedHeight(77, 77, std::numeric_limits<float>::quiet_NaN()), 77);
}

TEST(MultiplyRectangle, ScalesTheWholeSelectionIncludingItsEdgesAndNothingElse) {
    CellGrid g(GridBounds{0, 5, 0, 5});
    for (size_t i = 0; i < g.size(); ++i)
        g.data()[i] = Cell{1000, 9, 2, true};
    // Two columns wide and as high as the grid, so the selection touches the grid's edge rows.
    // Inside it, 200 + (1000 - 200) * 0.5 = 600.
    const GridBounds sel{1, 2, 0, 5};
    EXPECT_EQ(MultiplyRectangle(g, sel, 200, 0.5f), sel);
    for (int32_t y = 0; y <= 5; ++y)
        for (int32_t x = 0; x <= 5; ++x) {
            EXPECT_EQ(g.at(x, y).height, sel.contains(x, y) ? 600 : 1000) << x << "," << y;
            EXPECT_EQ(g.at(x, y).texture, 9);
            EXPECT_TRUE(g.at(x, y).hole);
        }
    CellGrid block = CellGrid::block(3, 1);
    block.at(2, 0).height = -20000;
    EXPECT_EQ(MultiplyRectangle(block, block.bounds(), 0, 2.0f), (GridBounds{0, 2, 0, 0}));
    EXPECT_EQ(block.at(2, 0).height, -32768);
}

TEST(MultiplierBoxes, ZeroLevelTexts) {
    struct Case {
        const char* text;
        const char* sep;
        std::optional<int32_t> want;
    };
    // Blanks are allowed around the number but not within it, and only the given separator counts.
    // strtod would accept nan, inf and 0x10; the box must not. The 32-bit check comes after the
    // multiplication: 21474836 gives 2147483600, which fits, while 30000000 gives 3000000000,
    // which does not.
    const Case cases[] = {
        {"1", ".", 100},
        {"1.234", ".", 123},
        {" -0.05 ", ".", -5},
        {"0.125", ".", 12},    // 12.5 goes to the even 12
        {"12.345", ".", 1235}, // read as single precision first: 12.3450003
        {"0.015", ".", 1},     // 0.0149999997
        {"1e1", ".", 1000},
        {"+2.5E-1", ".", 25},
        {"1,5", ",", 150},
        {"1.5", ",", std::nullopt},
        {".5", ".", 50},
        {"5.", ".", 500},
        {"21474836", ".", 2147483600},
        {"30000000", ".", std::nullopt}, // times 100 does not fit 32 bits
        {"-30000000", ".", std::nullopt},
        {"1e39", ".", std::nullopt}, // too large for single precision
        {"", ".", std::nullopt},
        {"   ", ".", std::nullopt},
        {"abc", ".", std::nullopt},
        {"*", ".", std::nullopt},
        {"1 2", ".", std::nullopt},
        {"1e", ".", std::nullopt},
        {"-", ".", std::nullopt},
        {".", ".", std::nullopt},
        {"nan", ".", std::nullopt},
        {"inf", ".", std::nullopt},
        {"0x10", ".", std::nullopt},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ReadMultiplierZero(k.text, k.sep), k.want) << '"' << k.text << '"';
}

TEST(MultiplierBoxes, FactorTexts) {
    EXPECT_EQ(ReadMultiplierFactor("0.5", "."), 0.5f);
    EXPECT_EQ(ReadMultiplierFactor("0.1", "."), 0.1f);
    EXPECT_EQ(ReadMultiplierFactor(" -2 ", "."), -2.0f);
    EXPECT_EQ(ReadMultiplierFactor("3.4e38", "."), 3.4e38f);
    // Too small for single precision reads as 0 and is accepted, whereas too large is refused.
    EXPECT_EQ(ReadMultiplierFactor("1e-50", "."), 0.0f);
    EXPECT_EQ(ReadMultiplierFactor("1e39", "."), std::nullopt);
    EXPECT_EQ(ReadMultiplierFactor("-1e39", "."), std::nullopt);
    EXPECT_EQ(ReadMultiplierFactor("1e99999", "."), std::nullopt);
    EXPECT_EQ(ReadMultiplierFactor("0,5", "."), std::nullopt);
    EXPECT_EQ(ReadMultiplierFactor("0,5", ","), 0.5f);
}

TEST(MultiplierBoxes, ShownInShortestForm) {
    EXPECT_EQ(ShowMultiplierZero(0, "."), "0");
    EXPECT_EQ(ShowMultiplierZero(123, "."), "1.23");
    EXPECT_EQ(ShowMultiplierZero(1250, ","), "12,5");
    EXPECT_EQ(ShowMultiplierZero(-5, "."), "-0.05");
    EXPECT_EQ(ShowMultiplierZero(-100, "."), "-1");
    // The magnitude 2147483648 has no positive 32-bit counterpart, so the sign cannot be split off
    // by negating in 32 bits.
    EXPECT_EQ(ShowMultiplierZero(std::numeric_limits<int32_t>::min(), "."), "-21474836.48");

    EXPECT_EQ(ShowMultiplierFactor(0.5f, "."), "0.5");
    EXPECT_EQ(ShowMultiplierFactor(0.5f, ","), "0,5");
    EXPECT_EQ(ShowMultiplierFactor(0.1f, "."), "0.1");
    EXPECT_EQ(ShowMultiplierFactor(-2.0f, "."), "-2");
    EXPECT_EQ(ShowMultiplierFactor(1.0f / 3.0f, "."), "0.3333333");
    // Seven significant digits are shown, so the text is a rounding and need not read back as the
    // same factor.
    EXPECT_EQ(ShowMultiplierFactor(1.2345678f, "."), "1.234568");
    EXPECT_EQ(ShowMultiplierFactor(0.0f, "."), "0");
    EXPECT_EQ(ShowMultiplierFactor(-0.0f, "."), "0");
    // Whole and small factors in plain digits; only beyond seven digits an exponent.
    EXPECT_EQ(ShowMultiplierFactor(10.0f, "."), "10");
    EXPECT_EQ(ShowMultiplierFactor(250.0f, "."), "250");
    EXPECT_EQ(ShowMultiplierFactor(-1000.0f, "."), "-1000");
    EXPECT_EQ(ShowMultiplierFactor(1234567.0f, "."), "1234567");
    EXPECT_EQ(ShowMultiplierFactor(2.5e6f, ","), "2500000");
    EXPECT_EQ(ShowMultiplierFactor(0.0001f, "."), "0.0001");
    EXPECT_EQ(ShowMultiplierFactor(1e7f, "."), "1e+07");
    EXPECT_EQ(ShowMultiplierFactor(12345678.0f, "."), "1.234568e+07");
    // On the small side 0.0001 stays plain, but this one takes an exponent; the separator is also
    // replaced in front of an exponent.
    EXPECT_EQ(ShowMultiplierFactor(1.5e-7f, ","), "1,5e-07");
    float factor = 0.5f;
    // Both texts read as negative zero, the second because it underflows; the box must not show a
    // minus sign.
    EXPECT_EQ(CommitMultiplierFactorBox("-0", factor, "."), "0");
    EXPECT_EQ(CommitMultiplierFactorBox("-1e-50", factor, "."), "0");
}

TEST(MultiplierBoxes, CommitOfATypedZeroLevelShowsTheRoundedValue) {
    // What the focus loss does: take the value if it is a number, then show the stored one.
    int32_t stored = 0;
    if (auto z = ReadMultiplierZero("1.234", "."))
        stored = *z;
    EXPECT_EQ(ShowMultiplierZero(stored, "."), "1.23");
    // Nothing is read, so the stored 123 survives and the box goes back to 1.23.
    if (auto z = ReadMultiplierZero("letters", "."))
        stored = *z;
    EXPECT_EQ(ShowMultiplierZero(stored, "."), "1.23");
}

TEST(MultiplierBoxes, ParametersFallBackToTheCommittedValuesForTextsMidEdit) {
    const MultiplierParameters committed{300, 2.0f};
    const auto both = ReadMultiplierParameters("1", "-1", ".", committed);
    EXPECT_EQ(both.zero, 100);
    EXPECT_EQ(both.factor, -1.0f);
    // A leading number is not enough: 1.x must not be taken as 1.
    const auto neither = ReadMultiplierParameters("1.x", "x", ".", committed);
    EXPECT_EQ(neither.zero, 300);
    EXPECT_EQ(neither.factor, 2.0f);
    // An empty box means the committed value, not 0.
    const auto empty = ReadMultiplierParameters("", "", ".", committed);
    EXPECT_EQ(empty.zero, 300);
    EXPECT_EQ(empty.factor, 2.0f);
}

} // namespace
} // namespace elev
