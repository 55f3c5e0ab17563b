#include "formats/elevdump_reader.h"
#include "formats/text_kind.h"
#include "formats/text_lines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace elev {
namespace {

using testing::Lines;
using testing::MakeCell;

constexpr std::string_view kHeader = "elevdump version 1";

CellGrid ReadOk(const std::string& text) {
    ElevdumpReadResult r = ReadElevdump(text);
    EXPECT_TRUE(r.grid.has_value()) << r.error;
    EXPECT_TRUE(r.error.empty());
    return r.grid ? std::move(*r.grid) : CellGrid();
}

// The header followed by `lines` is refused with "The file was not read: " and `message`.
void ExpectRefused(const std::vector<std::string>& lines, const std::string& message) {
    const std::string text = testing::HeaderThen(kHeader, lines);
    SCOPED_TRACE(text);
    const ElevdumpReadResult r = ReadElevdump(text);
    EXPECT_FALSE(r.grid.has_value());
    EXPECT_EQ(r.error, "The file was not read: " + message);
}

// Every cell of the grid equals `expected`.
void ExpectAll(const CellGrid& g, const Cell& expected) {
    for (int32_t y = g.minY(); y <= g.maxY(); ++y)
        for (int32_t x = g.minX(); x <= g.maxX(); ++x)
            ASSERT_EQ(g.at(x, y), expected) << "at " << x << ", " << y;
}

TEST(TextKind, FirstLineDecides) {
    struct Case {
        std::string text;
        TextKind kind;
    } cases[] = {
        {"elevdump version 1", TextKind::Elevdump},
        {"elevdump version 1\r\n0 0 0 0 4 1 1 5 300", TextKind::Elevdump},
        {"elevdump fragment for Kvor elevdump(3.6) editor.\r\n0 0 1 2 3", TextKind::Fragment},
        {"elevdump version 1 ", TextKind::Neither},                     // trailing blank
        {"Elevdump version 1", TextKind::Neither},                      // capital E
        {" elevdump version 1", TextKind::Neither},                     // leading blank
        {"   \r\nelevdump version 1", TextKind::Neither},               // a line of blanks first
        {"elevdump version 1\n0 0 0 0 4 1 1 5 300", TextKind::Neither}, // LF is no line end
        {"elevdump version 1\r", TextKind::Neither}, // a lone CR is part of the line
        {"elevdump fragment for Kvor elevdump(3.6) editor", TextKind::Neither},
        {"", TextKind::Neither},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DetectTextKind(c.text), c.kind) << "text: " << c.text;
}

TEST(ElevdumpReader, RefusesTextsThatAreNotElevdumps) {
    EXPECT_EQ(std::string(kNotElevdumpMessage),
              "This is not an \"elevdump version 1\" \r\n"
              "and not an \"elevdump fragment for Kvor elevdump(3.6) editor.\" file.");
    for (std::string text :
         {std::string(""), std::string("elevdump version 1 \r\n0 0 0 0 4 1 1 5 300"),
          std::string("   \r\nelevdump version 1\r\n0 0 0 0 4 1 1 5 300"),
          Lines({"elevdump fragment for Kvor elevdump(3.6) editor.", "0 0 1 2 3"})}) {
        const ElevdumpReadResult r = ReadElevdump(text);
        EXPECT_FALSE(r.grid.has_value());
        EXPECT_EQ(r.error, kNotElevdumpMessage);
    }
}

TEST(ElevdumpReader, UniformBlockLines) {
    CellGrid g = ReadOk(Lines({kHeader, "0 0 0 0 4 1 1 5 300"}));
    EXPECT_EQ(g.bounds(), (GridBounds{-64, -57, -64, -57}));
    ExpectAll(g, MakeCell(300, 5, 0));

    g = ReadOk(Lines({kHeader, "1 0 8 120 4 1 1 254 0"}));
    EXPECT_EQ(g.bounds(), (GridBounds{72, 79, 56, 63}));
    ExpectAll(g, MakeCell(0, 0, 0, true));
}

TEST(ElevdumpReader, AttributeTable) {
    struct Case {
        std::string attribute;
        Cell expected;
    } cases[] = {
        {"254", MakeCell(9, 0, 0, true)},  {"0", MakeCell(9, 0, 0)},
        {"63", MakeCell(9, 63, 0)},        {"64", MakeCell(9, 0, 1)},
        {"127", MakeCell(9, 63, 1)},       {"128", MakeCell(9, 0, 2)},
        {"191", MakeCell(9, 63, 2)},       {"192", MakeCell(9, 0, 3)},
        {"253", MakeCell(9, 61, 3)},       {"255", MakeCell(9, 63, 3)},
        {"256", MakeCell(9, 0, 0)},        {"-1", MakeCell(9, 0, 0)},
        {"2147483647", MakeCell(9, 0, 0)}, {"-2147483648", MakeCell(9, 0, 0)},
        {"0062", MakeCell(9, 62, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("attribute " + c.attribute);
        const CellGrid g = ReadOk(Lines({kHeader, "0 0 0 0 1 1 1 " + c.attribute + " 9"}));
        ExpectAll(g, c.expected);
    }
}

// The four count combinations: values run along x first, then along y.
TEST(ElevdumpReader, CountCombinationsPlaceValuesXFirst) {
    std::string attrs, heights;
    for (int e = 0; e < 16; ++e) {
        attrs += " " + std::to_string(e);
        heights += " " + std::to_string(100 * e);
    }
    struct Case {
        std::string fields;
        bool attrsPerCell;
        bool heightsPerCell;
    } cases[] = {
        {"0 0 10 20 2 1 1 5 700", false, false},
        {"0 0 10 20 2 1 16 5" + heights, false, true},
        {"0 0 10 20 2 16 1" + attrs + " 700", true, false},
        {"0 0 10 20 2 16 16" + attrs + heights, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        const CellGrid g = ReadOk(Lines({kHeader, c.fields}));
        ASSERT_EQ(g.bounds(), (GridBounds{-54, -51, -44, -41}));
        for (int l = 0; l < 4; ++l)
            for (int k = 0; k < 4; ++k) {
                const int e = k + 4 * l;
                EXPECT_EQ(g.at(-54 + k, -44 + l),
                          MakeCell(c.heightsPerCell ? 100 * e : 700, c.attrsPerCell ? e : 5, 0))
                    << "k " << k << " l " << l;
            }
    }
    // h = 2, A = 16, H = 1: the attribute of cell (x0 + 1, y0 + 2) is field 8 + 1 + 4 * 2 = 17.
    std::string fields = "0 0 0 0 2 16 1";
    for (int f = 8; f <= 23; ++f)
        fields += " " + std::to_string(f == 17 ? 42 : 1);
    fields += " -5";
    const CellGrid g = ReadOk(Lines({kHeader, fields}));
    EXPECT_EQ(g.at(-63, -62), MakeCell(-5, 42, 0));
    EXPECT_EQ(g.at(-64, -64), MakeCell(-5, 1, 0));
}

// Counts that match no combination leave the cells with the values decoded last, even across
// lines; before anything was decoded those are 0 and 0.
TEST(ElevdumpReader, UnmatchedCountsCarryTheLastDecodedValues) {
    // Nothing decoded yet: zero cells, but the block still counts for the bounds.
    CellGrid g = ReadOk(Lines({kHeader, "0 0 0 0 1 2 3 77 88"}));
    EXPECT_EQ(g.bounds(), (GridBounds{-64, -63, -64, -63}));
    ExpectAll(g, Cell{});

    // After a per-cell line the carried values are its last entries (cell (x0+1, y0+1)).
    g = ReadOk(Lines(
        {kHeader, "0 0 0 0 1 4 4 1 2 3 68 10 20 30 40", "0 0 2 0 1 3 3", "0 0 4 0 1 0 0 5 5 5"}));
    EXPECT_EQ(g.bounds(), (GridBounds{-64, -59, -64, -63}));
    EXPECT_EQ(g.at(-64, -64), MakeCell(10, 1, 0));
    EXPECT_EQ(g.at(-63, -63), MakeCell(40, 4, 1));
    for (int32_t x = -62; x <= -59; ++x)
        for (int32_t y = -64; y <= -63; ++y)
            EXPECT_EQ(g.at(x, y), MakeCell(40, 4, 1)) << x << ", " << y;

    // A skipped line decodes nothing, so it carries nothing.
    g = ReadOk(Lines({kHeader, "0 0 0 0 1 1 1 3 30", "0 0 0 0 1 1 1 9 90 x", "0 0 2 0 1 2 2"}));
    EXPECT_EQ(g.at(-62, -64), MakeCell(30, 3, 0));
}

TEST(ElevdumpReader, LinesThatDescribeNothingAreSkipped) {
    const std::string valid = "0 0 0 0 1 1 1 5 300";
    const GridBounds bounds{-64, -63, -64, -63};
    const std::vector<std::string> texts = {
        Lines({kHeader, valid}),
        Lines({kHeader, valid}) + "\r\n",                      // an empty last line
        Lines({kHeader, valid, "", "", ""}),                   // extra empty lines
        Lines({kHeader, "", valid}),                           // empty line between
        Lines({kHeader, kHeader, valid, kHeader}),             // repeated headers
        Lines({kHeader, valid, "0 0 4 4 1 1 1 7 700 "}),       // trailing blank
        Lines({kHeader, valid, "0 0 4 4 1 1 1 7 x"}),          // last field not a number
        Lines({kHeader, valid, "0 0 4 4 1 1 1 7 2147483648"}), // last field beyond 32 bits
        Lines({kHeader, valid, "0 0 4 4 1 1 1 7 7.5"}),        // a fraction is no number
        Lines({kHeader, valid, "0 0 4 4 1 1 1 7 700\r"}),      // a stray CR ends the field
        Lines({kHeader, valid, "x"}),                          // one field, not a number
        Lines({kHeader, valid, "0 0 4 4 0 1 1 7 700"}),        // h = 0: no cells
        Lines({kHeader, valid, "0 0 4 4 -3 1 1 7 700"}),       // negative h: no cells
        Lines({kHeader, valid + " 11 22 33"}),                 // extra fields ignored
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const CellGrid g = ReadOk(text);
        EXPECT_EQ(g.bounds(), bounds);
        ExpectAll(g, MakeCell(300, 5, 0));
    }
}

TEST(ElevdumpReader, LaterLinesWinAndGapsAreZeroCells) {
    // The second block overlaps the first one's north-west quarter.
    CellGrid g = ReadOk(Lines({kHeader, "0 0 0 0 2 1 1 1 100", "0 0 2 2 2 1 1 2 200"}));
    EXPECT_EQ(g.bounds(), (GridBounds{-64, -59, -64, -59}));
    EXPECT_EQ(g.at(-64, -64), MakeCell(100, 1, 0));
    EXPECT_EQ(g.at(-61, -61), MakeCell(200, 2, 0));
    EXPECT_EQ(g.at(-62, -62), MakeCell(200, 2, 0));
    EXPECT_EQ(g.at(-63, -63), MakeCell(100, 1, 0));
    EXPECT_EQ(g.at(-59, -64), Cell{}); // inside the bounds, in no block

    // One block at page (0, 0) and one at page (3, -2).
    g = ReadOk(Lines({kHeader, "0 0 0 0 4 1 1 5 300", "3 -2 0 0 4 1 1 6 -400"}));
    EXPECT_EQ(g.bounds(), (GridBounds{-64, 327, -320, -57}));
    EXPECT_EQ(g.at(-64, -64), MakeCell(300, 5, 0));
    EXPECT_EQ(g.at(327, -320), MakeCell(-400, 6, 0));
    EXPECT_EQ(g.at(100, -200), Cell{});
}

TEST(ElevdumpReader, MalformedFilesNameTheLine) {
    struct Case {
        std::vector<std::string> lines; // after the header
        std::string message;
    } cases[] = {
        {{"0 0 0 0 4 1 1 x 300"}, "line 2: field 8 is not a number."},
        {{"0 0  0 0 4 1 1 5 300"}, "line 2: field 3 is not a number."},
        {{"a 0 0 0 4 1 1 5 300"}, "line 2: field 1 is not a number."},
        {{"+5 0 0 0 4 1 1 5 300"}, "line 2: field 1 is not a number."},
        {{"0\t0 0 0 4 1 1 5 300"}, "line 2: field 1 is not a number."},
        {{"0 0 0 0 4 1 1 5.0 300"}, "line 2: field 8 is not a number."},
        {{"2147483648 0 0 0 4 1 1 5 300"}, "line 2: field 1 is not a number."},
        {{"0 0 0 0 4 1 1 5 3x0 1"}, "line 2: field 9 is not a number."},
        {{"0 0 0 0 4 1 1 5 300 1 x 2"}, "line 2: field 11 is not a number."},
        {{"0 0 0 0 1 4 1 1 2 x 4 5 6"}, "line 2: field 10 is not a number."},
        {{"0 0 0 0 1 1 4 1 2 x 4 5 6"}, "line 2: field 10 is not a number."},
        {{"0 0 0 0 4 1 1 5"}, "line 2 has 8 fields; its counts A = 1 and H = 1 ask for 9."},
        {{"0 0 0 0 4 1 1"}, "line 2 has 7 fields; its counts A = 1 and H = 1 ask for 9."},
        {{"0 0 0 0 1 4 1 1 2 3 4"}, "line 2 has 11 fields; its counts A = 4 and H = 1 ask for 12."},
        {{"0 0 0 0 0 1 1 5"}, "line 2 has 8 fields; its counts A = 1 and H = 1 ask for 9."},
        // Every field but the last has to be a number, so a line of blanks is malformed even
        // though its last field is empty.
        {{"   "}, "line 2: field 1 is not a number."},
        {{"1 2 3"}, "line 2 has 3 fields; a block line needs at least 7."},
        {{"5"}, "line 2 has 1 field; a block line needs at least 7."},
        {{"16777216 0 60 0 4 1 1 5 300"},
         "line 2: the block at x 2147483644, y -64 reaches beyond the 32-bit coordinate range."},
        {{"0 -16777216 0 0 4 1 1 5 300"},
         "line 2: the block at x -64, y -2147483712 reaches beyond the 32-bit coordinate range."},
        {{"1 0 2147483647 0 1 1 1 5 300"},
         "line 2: the block at x 2147483711, y -64 reaches beyond the 32-bit coordinate range."},
        // Only CR LF ends a line of the text: a header before a lone CR is the start of a
        // longer line, whose first field is no number.
        {{"0 0 0 0 4 1 1 5 300", "elevdump version 1\r0 0 0 0 4 1 1 6 300"},
         "line 3: field 1 is not a number."},
        {{"0 0 0 0 4 1 1 5 300", "elevdump version 1\r"}, "line 3: field 1 is not a number."},
        // The line number counts every line, empty and skipped ones included.
        {{"0 0 0 0 4 1 1 5 300", "", "0 0 0 0 4 1 1 5 300 ", "1 2 3 4 5 6"},
         "line 5 has 6 fields; a block line needs at least 7."},
    };
    for (const Case& c : cases)
        ExpectRefused(c.lines, c.message);
}

TEST(ElevdumpReader, RefusesAHeaderWithoutCells) {
    for (std::string text :
         {std::string(kHeader), Lines({kHeader, "", kHeader, "0 0 0 0 4 1 1 5 300 "}),
          Lines({kHeader, "0 0 0 0 0 1 1 5 300"})}) {
        const ElevdumpReadResult r = ReadElevdump(text);
        EXPECT_FALSE(r.grid.has_value());
        EXPECT_EQ(r.error, "The file was not read: it has the elevdump header but no cell.");
    }
}

// Sizes beyond the limit are refused from the counts alone, before any cell is allocated:
// these files would otherwise need gigabytes.
TEST(ElevdumpReader, RefusesHugeBlocksAndBounds) {
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    } cases[] = {
        {{"0 0 0 0 8193 1 1 0 0"},
         "line 2 asks for a block of 16386 x 16386 cells, more than the 268435456 cells a map may "
         "have."},
        {{"0 0 0 0 2147483647 9 9"},
         "line 2 asks for a block of 4294967294 x 4294967294 cells, more than the 268435456 cells "
         "a map may have."},
        {{"0 0 0 0 4 1 1 5 300", "130 130 0 0 4 1 1 5 300"},
         "its cells span 16648 x 16648 cells, more than the 268435456 cells a map may have."},
        {{"-16777215 0 0 0 4 1 1 5 300", "16777215 0 0 0 4 1 1 5 300"},
         "its cells span 4294967048 x 8 cells, more than the 268435456 cells a map may have."},
    };
    for (const Case& c : cases)
        ExpectRefused(c.lines, c.message);
}

// The size of the map is found before the lines are read in full, but a line that is wrong
// earlier in the file is still the one reported.
TEST(ElevdumpReader, TheFirstWrongLineIsReportedBeforeSizesAndMissingCells) {
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    } cases[] = {
        {{"0 0 0 0 4 1 1 5 300 x 1", "0 0 0 0 8193 1 1 0 0"}, "line 2: field 10 is not a number."},
        {{"0 0 0 0 4 1 1 5 300", "0 0 0 0 1 1 1 x 7 1", "130 130 0 0 4 1 1 5 300"},
         "line 3: field 8 is not a number."},
        {{"0 0 0 0 0 1 1 5 x 1"}, "line 2: field 9 is not a number."},
        {{"0 0 0 0 4 1 1 5 300", "1 2 3 4 5 6 7 8 x 9", "16777216 0 60 0 4 1 1 5 300"},
         "line 3: field 9 is not a number."},
        {{"0 0 0 0 4 1 1 5 300", "0 0 0 0 4 1 1 5"},
         "line 3 has 8 fields; its counts A = 1 and H = 1 ask for 9."},
    };
    for (const Case& c : cases)
        ExpectRefused(c.lines, c.message);
}

TEST(ElevdumpReader, SmallerLimitsAreHonoured) {
    ElevdumpReadLimits limits;
    limits.maxGridCells = 64;
    limits.maxTotalBlockCells = 128;
    EXPECT_TRUE(ReadElevdump(Lines({kHeader, "0 0 0 0 4 1 1 5 300"}), limits).grid.has_value());
    EXPECT_EQ(ReadElevdump(Lines({kHeader, "0 0 0 0 5 1 1 5 300"}), limits).error,
              "The file was not read: line 2 asks for a block of 10 x 10 cells, more than the 64 "
              "cells a map may have.");
    EXPECT_EQ(ReadElevdump(Lines({kHeader, "0 0 0 0 4 1 1 5 300", "0 0 0 0 4 1 1 5 300",
                                  "0 0 0 0 4 1 1 5 300"}),
                           limits)
                  .error,
              "The file was not read: its blocks hold more than 128 cells together (line 4).");
}

// Regression inputs that once misbehaved under fuzzing are appended here.
TEST(ElevdumpReader, OddInputsDoNotCrash) {
    const std::string inputs[] = {
        std::string(kHeader) + "\r\n\r",
        std::string(kHeader) + "\r\n-",
        std::string(kHeader) + "\r\n0 0 0 0 1 4 4 1 2",
        std::string(kHeader) + "\r\n" + std::string(1, '\0') + " 1",
        std::string(kHeader) + "\r\n0 0 0 0 1 1 4 1 2 3 4\r",
    };
    for (const std::string& in : inputs) {
        const ElevdumpReadResult r = ReadElevdump(in);
        EXPECT_NE(r.grid.has_value(), !r.error.empty());
    }
}

} // namespace
} // namespace elev
