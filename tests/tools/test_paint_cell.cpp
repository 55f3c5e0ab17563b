/*
 * Checks how typed text turns into numbers and how the paint tool's boxes use them. Text is judged
 * by its form, then read and rounded with halves to even, as hundredths or as a whole number; a
 * stricter reader takes digits and a minus only. A commit function gets the text and the stored
 * value, changes the value only if the text is valid and in range, and returns the text to show.
 * In the paint cell's boxes an exact asterisk masks the field, which keeps both the text and the
 * stored value.
 */
#include "tools/height_step.h"
#include "model/number_text.h"
#include "tools/paint_cell.h"

#include <gtest/gtest.h>
#include <limits>

namespace elev {
namespace {

TEST(NumberText, WhatReadsAsANumber) {
    struct Case {
        const char* text;
        const char* sep;
        bool number;
    };
    // A number needs at least one digit beside the separator, and digits after an exponent letter.
    // The last text is split into two literals because the hex escape would otherwise take the 5
    // as a further digit.
    const Case cases[] = {
        {"12", ".", true},
        {"  -0.5 ", ".", true},
        {"+3", ".", true},
        {".5", ".", true},
        {"5.", ".", true},
        {"1e1", ".", true},
        {"2E-3", ".", true},
        {"1,5", ",", true},
        {"1.5", ",", false},
        {"1,5", ".", false},
        {"", ".", false},
        {"   ", ".", false},
        {"-", ".", false},
        {".", ".", false},
        {"1e", ".", false},
        {"e5", ".", false},
        {" *", ".", false},
        {"*", ".", false},
        {"1 000", ".", false},
        {"12a", ".", false},
        {"0x10", ".", false},
        {"--1", ".", false},
        {"nan", ".", false},
        {"inf", ".", false},
        {"1\xd9\xab"
         "5",
         "\xd9\xab", true}, // a two-byte separator
    };
    for (const auto& k : cases)
        EXPECT_EQ(ReadsAsNumber(k.text, k.sep), k.number) << '"' << k.text << '"';
}

TEST(NumberText, HundredthsReadInSinglePrecisionThenRoundedHalvesToEven) {
    struct Case {
        const char* text;
        int64_t stored;
    };
    // No height limit applies at this level, so 327.68 gives 32768 and the box has to refuse it.
    // 0.125 and 0.375 are exact in binary and make true halves: 12.5 goes to 12 and 37.5 to 38.
    const Case cases[] = {
        {"327.67", 32767}, {"327.68", 32768}, {"-327.68", -32768}, {"0.125", 12},
        {"0.375", 38},     {"1e1", 1000},     {"12.345", 1235},    {"0.015", 1},
        {"-0.005", 0},     {"12.5", 1250},    {"-1", -100},        {"21474836.47", 2147483600},
    };
    for (const auto& k : cases) {
        const auto v = ReadHundredths(k.text, ".");
        ASSERT_TRUE(v.has_value()) << k.text;
        EXPECT_EQ(*v, k.stored) << k.text;
    }
    // In double precision 12.345 * 100 would give 1234.4999..., and 0.015 * 100 1.5 -> 2.
    EXPECT_FALSE(ReadHundredths("abc", ".").has_value());
    EXPECT_FALSE(ReadHundredths("1e40", ".").has_value()); // beyond the float range
    // Underflow is a valid 0, unlike the overflow above.
    EXPECT_EQ(ReadHundredths("1e-60", "."), 0);
    EXPECT_EQ(ReadHundredths("2,5", ","), 250);
}

TEST(NumberText, WholeNumbersRoundHalvesToEven) {
    EXPECT_EQ(ReadWhole("2.5", "."), 2);
    EXPECT_EQ(ReadWhole("3.5", "."), 4);
    // Rounding to 0 lets a text with a minus sign pass in a box whose lowest value is 0.
    EXPECT_EQ(ReadWhole("-0.4", "."), 0);
    EXPECT_EQ(ReadWhole("62.4999", "."), 62);
    EXPECT_FALSE(ReadWhole("1e400", ".").has_value());
    EXPECT_FALSE(ReadWhole("x", ".").has_value());
}

// Whole numbers of files and the tool's arguments: a minus and digits only, within the range.
TEST(NumberText, StrictWholeNumbers) {
    // The two results differ on purpose: a text can have the right form and still give no value,
    // as -6 does, which lets a caller tell out of range from not a number.
    struct Case {
        const char* text;
        std::optional<int64_t> value; // in -5..2147483647
        bool form;                    // what IsWholeNumberText says
    };
    const Case cases[] = {
        {"0", 0, true},
        {"-5", -5, true},
        {"-0", 0, true},
        {"2147483647", 2147483647, true},
        {"2147483648", std::nullopt, true},       // beyond the range
        {"-6", std::nullopt, true},               // below it
        {"99999999999999999999", std::nullopt, true}, // beyond 64 bits
        {"007", 7, true},
        {"", std::nullopt, false},
        {"-", std::nullopt, false},
        {"+5", std::nullopt, false},
        {" 5", std::nullopt, false},
        {"5 ", std::nullopt, false},
        {"5.0", std::nullopt, false},
        {"1e3", std::nullopt, false},
        {"0x10", std::nullopt, false},
        {"--5", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        EXPECT_EQ(ParseWholeNumber(c.text, -5, 2147483647), c.value);
        EXPECT_EQ(IsWholeNumberText(c.text), c.form);
    }
    // The piece is not followed by a terminator but by a colon, so the reader must stop at the
    // view's length.
    EXPECT_EQ(ParseWholeNumber(std::string_view("12:34").substr(0, 2), 0, 99), 12); // a piece
}

TEST(NumberText, HundredthsShownInShortestForm) {
    struct Case {
        int64_t v;
        const char* text;
    };
    // Trailing zeros go, and the separator with them when nothing follows: 1250 is 12.5 and 100 is
    // 1. Values below one unit keep their leading zeros, so -5 is -0.05.
    const Case cases[] = {
        {100, "1"},   {1250, "12.5"},      {-5, "-0.05"},
        {0, "0"},     {-32768, "-327.68"}, {32767, "327.67"},
        {-100, "-1"}, {10, "0.1"},         {std::numeric_limits<int32_t>::min(), "-21474836.48"}};
    for (const auto& k : cases)
        EXPECT_EQ(FormatHundredths(k.v, "."), k.text) << k.v;
    EXPECT_EQ(FormatHundredths(1250, ","), "12,5");
    // The magnitude does not fit a signed 64-bit number, and a double could not hold all of its
    // digits.
    EXPECT_EQ(FormatHundredths(std::numeric_limits<int64_t>::min(), "."), "-92233720368547758.08");
}

TEST(PaintBoxes, HeightBoxTakesValidValuesAndRevertsTheRest) {
    struct Case {
        const char* text;
        int32_t before;
        int32_t after;
        const char* shown;
    };
    // The range is tested after rounding: 327.68 becomes 32768, one too many, so the earlier 40
    // stays and shows as 0.4. An asterisk with a blank before it is not a mask but invalid text,
    // and the box reverts.
    const Case cases[] = {
        {"327.67", 0, 32767, "327.67"},
        {"327.68", 40, 40, "0.4"},
        {"-327.68", 0, -32768, "-327.68"},
        {"0.125", 0, 12, "0.12"},
        {"1e1", 0, 1000, "10"},
        {"12.345", 0, 1235, "12.35"},
        {"0.015", 7, 1, "0.01"},
        {" *", 250, 250, "2.5"},
        {"", -150, -150, "-1.5"},
        {"abc", 3, 3, "0.03"},
        {"  -2.5  ", 0, -250, "-2.5"},
    };
    for (const auto& k : cases) {
        PaintCell p;
        p.height = k.before;
        EXPECT_EQ(CommitHeightBox(k.text, p, "."), k.shown) << k.text;
        EXPECT_EQ(p.height, k.after) << k.text;
    }
    PaintCell p;
    p.height = 99;
    EXPECT_EQ(CommitHeightBox("*", p, "."), "*"); // stays masked, value kept
    EXPECT_EQ(p.height, 99);
    EXPECT_EQ(CommitHeightBox("1,25", p, ","), "1,25");
    EXPECT_EQ(p.height, 125);
}

TEST(PaintBoxes, TextureAndRotationBoxes) {
    struct Case {
        const char* text;
        uint8_t texAfter;
        uint8_t rotAfter;
    };
    // Start values: texture 9, rotation 1.
    const Case cases[] = {
        {"62", 62, 1}, {"63", 9, 1}, {"2.5", 2, 2}, {"-0.4", 0, 0}, {"3.5", 4, 1},
        {"3", 3, 3},   {"-1", 9, 1}, {"", 9, 1},    {"x", 9, 1},    {"1e1", 10, 1},
    };
    // Each text goes through both boxes on the same cell, with limits of 62 for the texture and 3
    // for the rotation. So 3.5 rounds to 4, which is a valid texture but leaves the rotation at 1.
    for (const auto& k : cases) {
        PaintCell p{0, 9, 1, false};
        const std::string texShown = CommitTextureBox(k.text, p, ".");
        EXPECT_EQ(p.texture, k.texAfter) << k.text;
        EXPECT_EQ(texShown, std::to_string(k.texAfter));
        const std::string rotShown = CommitRotationBox(k.text, p, ".");
        EXPECT_EQ(p.rotation, k.rotAfter) << k.text;
        EXPECT_EQ(rotShown, std::to_string(k.rotAfter));
    }
    PaintCell p{0, 9, 1, false};
    EXPECT_EQ(CommitTextureBox("*", p, "."), "*");
    EXPECT_EQ(CommitRotationBox("*", p, "."), "*");
    EXPECT_EQ(p, (PaintCell{0, 9, 1, false}));
}

TEST(PaintBoxes, HoleBoxCycle) {
    PaintCell p;
    std::string t(kNoHoleText);
    t = CycleHoleBox(t, p);
    // The box's text, not the flag, decides the next step: No Hole, Hole, asterisk, then No Hole
    // again. The flag alone could not tell Hole from the masked state.
    EXPECT_EQ(t, "Hole");
    EXPECT_TRUE(p.hole);
    t = CycleHoleBox(t, p);
    EXPECT_EQ(t, "*");
    EXPECT_TRUE(p.hole); // masked, the flag is kept
    t = CycleHoleBox(t, p);
    EXPECT_EQ(t, "No Hole");
    EXPECT_FALSE(p.hole);
    // A text outside the cycle comes back unchanged and leaves the flag alone; the match is
    // case-sensitive.
    EXPECT_EQ(CycleHoleBox("hole", p), "hole");
    EXPECT_FALSE(p.hole);
}

TEST(PaintBoxes, ShowPaintCellLeavesMaskedBoxesAndMaskFollowsTheTexts) {
    PaintBoxTexts boxes;
    EXPECT_EQ(MaskOf(boxes), PaintMask{});
    boxes.texture = "*";
    boxes.hole = "*";
    boxes.height = "typed";
    // Typed text is overwritten by the cell's value, but a box showing an asterisk is skipped, so
    // picking a cell does not lift a mask.
    ShowPaintCell(PaintCell{-1250, 7, 2, true}, boxes, ",");
    EXPECT_EQ(boxes.height, "-12,5");
    EXPECT_EQ(boxes.texture, "*");
    EXPECT_EQ(boxes.rotation, "2");
    EXPECT_EQ(boxes.hole, "*");
    EXPECT_EQ(MaskOf(boxes), (PaintMask{false, true, false, true}));
    // With the mask gone, the box follows the cell's flag again.
    boxes.hole = "No Hole";
    ShowPaintCell(PaintCell{0, 7, 300 % 256, true}, boxes, ".");
    EXPECT_EQ(boxes.hole, "Hole");
    EXPECT_EQ(boxes.rotation, "44"); // picked values may exceed the typed range
}

TEST(HeightStepBox, CommitAndRange) {
    int32_t step = kDefaultHeightStep;
    EXPECT_EQ(HeightStepText(step, "."), "1");
    EXPECT_EQ(CommitHeightStepBox("12.345", step, "."), "12.35");
    EXPECT_EQ(step, 1235);
    EXPECT_EQ(CommitHeightStepBox("-0.5", step, "."), "-0.5");
    EXPECT_EQ(step, -50);
    // The step has no mask: an asterisk is just invalid text here, and the box reverts.
    EXPECT_EQ(CommitHeightStepBox("*", step, "."), "-0.5");
    EXPECT_EQ(step, -50);
    EXPECT_EQ(CommitHeightStepBox("5000", step, "."), "5000"); // no limit of its own
    EXPECT_EQ(step, 500000);
    // 21474836.47 is 2147483647 in double, but the single-precision reading is 21474836.0.
    EXPECT_EQ(CommitHeightStepBox("21474836.47", step, "."), "21474836");
    EXPECT_EQ(step, 2147483600);
    // Single precision steps by 2 at this size, so this is the next value after 21474836. Times
    // 100 it is 2147483800, above the 32-bit maximum of 2147483647, and the old step stays.
    EXPECT_EQ(CommitHeightStepBox("21474838", step, "."), "21474836"); // hundredfold too big
    EXPECT_EQ(step, 2147483600);
    EXPECT_EQ(CommitHeightStepBox("", step, "."), "21474836");
}

} // namespace
} // namespace elev
