/*
 * Checks the text form of a block of cells in both directions: blocks go through WriteFragment and
 * are compared as exact text or read back, and hand-made texts go through ReadFragment. A read
 * gives either a block or an error message, and the refusal tests compare the whole message, so
 * its wording and line numbers are part of what is kept. ReadOk serves the tests that expect a
 * block; the refusal tests look at the result themselves.
 */
#include "formats/fragment_reader.h"
#include "formats/fragment_writer.h"
#include "formats/text_kind.h"
#include "formats/text_lines.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace elev {
namespace {

using testing::Lines;
using testing::MakeCell;

// The writer test compares whole texts with this spelled-out copy, so a change to the written
// header fails there.
constexpr std::string_view kHeader = "elevdump fragment for Kvor elevdump(3.6) editor.";

// The expectation is not fatal: after a refused read the test goes on with an empty grid, and the
// reader's message is in the failure output.
CellGrid ReadOk(const std::string& text) {
    FragmentReadResult r = ReadFragment(text);
    EXPECT_TRUE(r.block.has_value()) << r.error;
    return r.block ? std::move(*r.block) : CellGrid();
}

TEST(FragmentWriter, OneLinePerCellColumnByColumn) {
    CellGrid block = CellGrid::block(3, 2);
    block.at(0, 0) = MakeCell(-150, 7, 2, true);
    block.at(2, 1) = MakeCell(2147483647, 255, 255);
    // Written as a subtraction because 2147483648 does not fit an int, so its negative cannot be
    // written as one int literal.
    block.at(1, 0) = MakeCell(-2147483647 - 1, 0, 1);
    // The column is the outer loop and the row the inner one. Cells left untouched are written
    // too, as zeros, and only a hole gets a sixth field.
    EXPECT_EQ(WriteFragment(block), std::string(kHeader) + "\r\n"
                                                           "0 0 -150 7 2 H\r\n"
                                                           "0 1 0 0 0\r\n"
                                                           "1 0 -2147483648 0 1\r\n"
                                                           "1 1 0 0 0\r\n"
                                                           "2 0 0 0 0\r\n"
                                                           "2 1 2147483647 255 255\r\n");
}

TEST(Fragment, RoundTripKeepsEveryField) {
    CellGrid block = CellGrid::block(7, 5);
    uint32_t s = 12345;
    for (Cell* c = block.data(); c != block.data() + block.size(); ++c) {
        // Unsigned arithmetic wraps modulo 2^32, so the same values come out on every run and
        // reach over the whole int32 range, negative heights included.
        s = s * 1103515245u + 12345u;
        c->height = static_cast<int32_t>(s);
        c->texture = static_cast<uint8_t>(s >> 8);
        c->rotation = static_cast<uint8_t>(s >> 16);
        c->hole = (s >> 24) % 3 == 0;
    }
    const std::string text = WriteFragment(block);
    // File intake hands the text over without its last CR LF; both forms read the same.
    for (const std::string& t : {text, text.substr(0, text.size() - 2)}) {
        const CellGrid back = ReadOk(t);
        EXPECT_TRUE(back == block);
    }
}

TEST(FragmentReader, SizeFromLargestIndicesAndLaterLinesWin) {
    // One line is enough to size the block: largest column 2 and largest row 3 give 3 x 4 cells,
    // and the 11 cells without a line stay zero.
    CellGrid g = ReadOk(Lines({kHeader, "2 3 -5 1 2"}));
    ASSERT_EQ(g.bounds(), (GridBounds{0, 2, 0, 3}));
    for (int32_t j = 0; j <= 3; ++j)
        for (int32_t i = 0; i <= 2; ++i)
            EXPECT_EQ(g.at(i, j), (i == 2 && j == 3) ? MakeCell(-5, 1, 2) : Cell{});

    // Cell 0 0 comes twice. The last line replaces the whole cell, the hole mark included, and
    // leaves its neighbour alone.
    g = ReadOk(Lines({kHeader, "0 0 1 1 1", "1 0 2 2 2 H", "0 0 3 3 3 H"}));
    EXPECT_EQ(g.at(0, 0), MakeCell(3, 3, 3, true));
    EXPECT_EQ(g.at(1, 0), MakeCell(2, 2, 2, true));
}

TEST(FragmentReader, SixFieldsMakeAHoleWhateverTheSixthSays) {
    struct Case {
        std::string line;
        bool hole;
    } cases[] = {
        {"0 0 5 1 2 H", true}, {"0 0 5 1 2 no", true},   {"0 0 5 1 2 0", true},
        {"0 0 5 1 2", false},  {"0 0 5 1 2 H H", false}, {"0 0 5 1 2 H x y", false},
    };
    // Only a count of exactly six fields makes a hole. With seven or more the cell is still read,
    // but as no hole, even if the sixth field is H.
    for (const Case& c : cases) {
        const CellGrid g = ReadOk(Lines({kHeader, c.line}));
        EXPECT_EQ(g.at(0, 0), MakeCell(5, 1, 2, c.hole)) << c.line;
    }
}

TEST(FragmentReader, SkipsHeadersEmptyLinesAndTrailingBlanks) {
    // The line for 1 1 ends in a blank and is skipped whole, so it does not widen the block
    // either: the bounds stay at the single cell 0 0.
    const CellGrid g =
        ReadOk(Lines({kHeader, "", kHeader, "   ", "1 1 9 9 9 ", "0 0 4 4 4", "", ""}));
    EXPECT_EQ(g.bounds(), (GridBounds{0, 0, 0, 0}));
    EXPECT_EQ(g.at(0, 0), MakeCell(4, 4, 4));
}

TEST(FragmentReader, MalformedLinesAreNamed) {
    struct Case {
        std::vector<std::string> lines;
        std::string message;
    } cases[] = {
        {{"0 0 5 1"}, "line 2 has 4 fields; a cell line needs at least 5."},
        {{"H"}, "line 2 has 1 field; a cell line needs at least 5."},
        {{"0 0 x 1 2"}, "line 2: field 3 is not a number."},
        {{"0 0 5 1 x"}, "line 2: field 5 is not a number."},
        {{"0  0 5 1 2"}, "line 2: field 2 is not a number."},
        {{"0 0 2147483648 1 2"}, "line 2: field 3 is not a number."},
        {{"0 0 5 256 0"}, "line 2: the texture 256 is not within 0 to 255."},
        {{"0 0 5 -1 0"}, "line 2: the texture -1 is not within 0 to 255."},
        {{"0 0 5 0 256"}, "line 2: the rotation 256 is not within 0 to 255."},
        {{"-1 0 5 0 0"}, "line 2: the cell's column and row must not be negative (-1, 0)."},
        {{"0 -3 5 0 0"}, "line 2: the cell's column and row must not be negative (0, -3)."},
        {{"0 0 1 1 1", "", "1 1 1 1 1 ", "1 1 1 1"},
         "line 5 has 4 fields; a cell line needs at least 5."},
    };
    for (const Case& c : cases) {
        const std::string text = testing::HeaderThen(kHeader, c.lines);
        SCOPED_TRACE(text);
        const FragmentReadResult r = ReadFragment(text);
        EXPECT_FALSE(r.block.has_value());
        EXPECT_EQ(r.error, "The fragment was not read: " + c.message);
    }
}

TEST(FragmentReader, RefusesNoCellsHugeBlocksAndOtherTexts) {
    for (std::string text : {std::string(kHeader), Lines({kHeader, "", "0 0 1 1 1 "})}) {
        const FragmentReadResult r = ReadFragment(text);
        EXPECT_FALSE(r.block.has_value());
        EXPECT_EQ(r.error, "The fragment was not read: it has the fragment header but no cell.");
    }
    // 20001 x 20001 is 400040001 cells, above the limit, although the text names just one cell.
    FragmentReadResult r = ReadFragment(Lines({kHeader, "20000 20000 0 0 0"}));
    EXPECT_FALSE(r.block.has_value());
    EXPECT_EQ(r.error, "The fragment was not read: its cells span 20001 x 20001 cells, more than "
                       "the 268435456 cells a block may have.");
    // The largest index plus one is 2147483648, which no int32 holds, so the spans in the message
    // need a wider type.
    r = ReadFragment(Lines({kHeader, "2147483647 2147483647 0 0 0"}));
    EXPECT_EQ(r.error, "The fragment was not read: its cells span 2147483648 x 2147483648 cells, "
                       "more than the 268435456 cells a block may have.");
    // 10 x 10 is 100 cells, one more than the limit passed in.
    r = ReadFragment(Lines({kHeader, "9 9 0 0 0"}), 99);
    EXPECT_EQ(r.error, "The fragment was not read: its cells span 10 x 10 cells, more than the 99 "
                       "cells a block may have.");

    r = ReadFragment(Lines({"elevdump version 1", "0 0 0 0 4 1 1 5 300"}));
    EXPECT_FALSE(r.block.has_value());
    EXPECT_EQ(r.error, kNotElevdumpMessage);
}

} // namespace
} // namespace elev
