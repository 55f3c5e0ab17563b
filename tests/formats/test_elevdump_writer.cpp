/*
 * Checks the text WriteElevdump makes from a CellGrid in two ways. The layout tests cut the text
 * into lines and blank-separated fields with the helpers below and compare counts, order and block
 * starts. The later tests feed the text to ReadElevdump and compare the grid that comes back with
 * the one written. The tests share no state, as each builds its own maps.
 */
#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/text_lines.h"
#include "support/corner_maps.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace elev {
namespace {

// The lines of a written text, which must end in CR LF.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function
        // returning a vector cannot do. The break below is therefore needed, since npos + 2 wraps
        // to 1 and the loop would start over near the front of the text. Empty text gives no lines
        // and no failure.
        EXPECT_NE(end, std::string::npos) << "text does not end in CR LF";
        if (end == std::string::npos)
            break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// Splits at single blanks, so two blanks in a row give an empty field, while one trailing blank
// adds no field.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string f; std::getline(in, f, ' ');)
        fields.push_back(f);
    return fields;
}

// The caller must make sure that from + count does not exceed the number of fields, as the index
// is not checked.
std::string Join(const std::vector<std::string>& fields, size_t from, size_t count) {
    std::string s;
    for (size_t i = from; i < from + count; ++i)
        s += (i == from ? "" : " ") + fields[i];
    return s;
}

TEST(ElevdumpWriter, AttributeCode) {
    Cell c;
    c.texture = 5;
    c.rotation = 3;
    // 5 + 64 * 3 = 197.
    EXPECT_EQ(AttributeCode(c), 197);
    c.hole = true;
    // A hole has the one code 254, whatever its texture and rotation.
    EXPECT_EQ(AttributeCode(c), 254);
    c = Cell{};
    c.texture = 200;
    c.rotation = 10;
    // 200 + 64 * 10 = 840: out-of-range values are neither clamped nor cut to a byte.
    EXPECT_EQ(AttributeCode(c), 840);
}

// Which of the four line kinds a block becomes, from whether its attributes and heights vary.
TEST(ElevdumpWriter, FourLineKinds) {
    // A line has 7 leading fields, then A attributes and H heights, so the counts are 7 + 1 + 1 =
    // 9, 7 + 1 + 64 = 72 and 7 + 64 + 64 = 135.
    struct Case {
        bool attrsVary;
        bool heightsVary;
        size_t fields;
        std::string head;
    } cases[] = {
        {false, false, 9, "0 0 0 0 4 1 1"},
        {false, true, 72, "0 0 0 0 4 1 64"},
        {true, false, 72, "0 0 0 0 4 64 1"},
        {true, true, 135, "0 0 0 0 4 64 64"},
    };
    for (const Case& c : cases) {
        CellGrid map(GridBounds{-64, -57, -64, -57});
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i) {
                Cell& cell = map.at(-64 + i, -64 + j);
                // With rotation 0 the code equals the texture, so a varying attribute is its own
                // list index, 0 to 63.
                cell.texture = static_cast<uint8_t>(c.attrsVary ? i + 8 * j : 5);
                cell.height = c.heightsVary ? -10 * (i + 8 * j) : 300;
            }
        const std::string text = WriteElevdump(map);
        const std::vector<std::string> lines = SplitLines(text);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "elevdump version 1");
        const std::vector<std::string> f = Fields(lines[1]);
        ASSERT_EQ(f.size(), c.fields);
        EXPECT_EQ(Join(f, 0, 7), c.head);
        // Heights start right after the attributes: at index 8 for one attribute, at index 71 for
        // 64.
        const size_t countA = c.attrsVary ? 64 : 1;
        // Entry i + 8 j of each list belongs to cell (x0 + i, y0 + j).
        EXPECT_EQ(f[7], c.attrsVary ? "0" : "5");
        EXPECT_EQ(f[7 + countA - 1], c.attrsVary ? "63" : "5");
        EXPECT_EQ(f[7 + countA], c.heightsVary ? "0" : "300");
        EXPECT_EQ(f.back(), c.heightsVary ? "-630" : "300");
        if (!c.attrsVary && !c.heightsVary) {
            EXPECT_EQ(text, "elevdump version 1\r\n0 0 0 0 4 1 1 5 300\r\n");
        }
    }
}

TEST(ElevdumpWriter, BlockStartFields) {
    // A start coordinate is -64 + 128 * page + offset, with both pages before both offsets. For
    // -72, 56 that gives x = -64 - 128 + 120 and y = -64 + 0 + 120. Offsets stay non-negative even
    // where the page is negative.
    struct Case {
        int32_t x0, y0;
        std::string head;
    } cases[] = {
        {-64, -64, "0 0 0 0"},
        {-72, 56, "-1 0 120 120"},
        {64, -200, "1 -2 0 120"},
    };
    for (const Case& c : cases) {
        const CellGrid map(GridBounds{c.x0, c.x0 + 7, c.y0, c.y0 + 7});
        const std::vector<std::string> lines = SplitLines(WriteElevdump(map));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], c.head + " 4 1 1 0 0");
    }
}

// The x offset moves first, then y. The 16 x 16 map gives four blocks, plus the header line.
TEST(ElevdumpWriter, BlocksRunSouthToNorthThenEastToWest) {
    const CellGrid map(GridBounds{-64, -49, -64, -49});
    const std::vector<std::string> lines = SplitLines(WriteElevdump(map));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(Join(Fields(lines[1]), 0, 4), "0 0 0 0");
    EXPECT_EQ(Join(Fields(lines[2]), 0, 4), "0 0 8 0");
    EXPECT_EQ(Join(Fields(lines[3]), 0, 4), "0 0 0 8");
    EXPECT_EQ(Join(Fields(lines[4]), 0, 4), "0 0 8 8");
}

// A page is 128 x 128 cells and a block 8 x 8, hence 16 * 16 = 256 lines. These bounds all start
// and end on page edges.
TEST(ElevdumpWriter, TwoHundredFiftySixLinesPerPage) {
    struct Case {
        GridBounds bounds;
        size_t blockLines;
    } cases[] = {
        {{-64, 63, -64, 63}, 256},
        {{-192, 63, -64, 63}, 512},
        {{-192, 191, -192, 191}, 256 * 9},
    };
    for (const Case& c : cases) {
        const CellGrid map = testing::SampleMap(c.bounds);
        EXPECT_EQ(SplitLines(WriteElevdump(map)).size(), c.blockLines + 1) << c.bounds;
    }
}

// Reading a written map gives the same cells and bounds, also when the sides are not
// multiples of 8 and the edges need blocks flush with them.
TEST(ElevdumpWriter, RoundTripsAnyMapAtLeastTwoCellsWideAndHigh) {
    const GridBounds cases[] = {
        {-64, -57, -64, -57},   {-64, 63, -64, 63}, {0, 15, 0, 23},     {0, 12, 0, 7},
        {0, 7, 0, 12},          {-5, 7, -9, 11},    {0, 4, 0, 19},      {0, 19, 0, 4},
        {3, 4, 7, 8},           {0, 2, 0, 2},       {0, 8, 0, 8},       {10, 11, -30, 0},
        {-200, -190, 100, 137}, {0, 9, 0, 2},       {-64, 64, -64, 64},
    };
    for (const GridBounds& b : cases) {
        SCOPED_TRACE(::testing::Message() << b);
        ASSERT_TRUE(CanWriteElevdump(b));
        const CellGrid map = testing::SampleMap(b, static_cast<uint32_t>(b.minX * 7 + b.maxY));
        const std::string text = WriteElevdump(map);
        // Drops the final CR LF, so the reader also meets a text whose last block line has no line
        // end.
        const ElevdumpReadResult back = ReadElevdump(text.substr(0, text.size() - 2));
        ASSERT_TRUE(back.grid.has_value()) << back.error;
        EXPECT_EQ(back.grid->bounds(), b);
        EXPECT_TRUE(*back.grid == map);
        // Maps with sides that are multiples of 8 get exactly one line per block.
        if (b.width() % 8 == 0 && b.height() % 8 == 0) {
            // One block per 64 cells plus the header: 128 x 128 cells give 257 lines. Other sizes
            // need smaller or overlapping blocks, so no count is checked for them.
            EXPECT_EQ(SplitLines(text).size(), size_t(b.cellCount() / 64 + 1));
        }
    }
}

// A block is 2h cells wide and high, so the smallest is 2 x 2. On a map one cell wide it would
// reach past the edge and the reader would return larger bounds.
TEST(ElevdumpWriter, RefusesMapsOneCellWideOrHigh) {
    for (const GridBounds& b :
         {GridBounds{0, 0, 0, 9}, GridBounds{0, 9, 5, 5}, GridBounds{3, 3, 3, 3}}) {
        EXPECT_FALSE(CanWriteElevdump(b)) << b;
        EXPECT_EQ(WriteElevdump(CellGrid(b)), "");
    }
    EXPECT_TRUE(CanWriteElevdump(GridBounds{0, 1, 0, 1}));
}

// What the attribute code cannot carry: holes lose texture and rotation, texture 62 with
// rotation 3 becomes a hole, and out-of-range values decode from their code.
TEST(ElevdumpWriter, CellsTheAttributeCodeCannotCarry) {
    // Heights have their own list and survive in every case. Texture 62 with rotation 3 gives 62 +
    // 192 = 254, the hole code. Texture 70 with rotation 1 gives 134 = 6 + 64 * 2, read as texture
    // 6, rotation 2. Code 840 is above 255 and reads as 0.
    struct Case {
        Cell written;
        Cell readBack;
    };
    using testing::MakeCell;
    const Case cases[] = {
        {MakeCell(-150, 7, 2, true), MakeCell(-150, 0, 0, true)},
        {MakeCell(20, 62, 3, false), MakeCell(20, 0, 0, true)},
        {MakeCell(20, 63, 3, false), MakeCell(20, 63, 3, false)},
        {MakeCell(1, 70, 1, false), MakeCell(1, 6, 2, false)},   // code 134
        {MakeCell(1, 200, 10, false), MakeCell(1, 0, 0, false)}, // code 840
    };
    for (const Case& c : cases) {
        CellGrid map(GridBounds{0, 7, 0, 7});
        map.at(3, 4) = c.written;
        const std::string text = WriteElevdump(map);
        const ElevdumpReadResult back = ReadElevdump(text);
        ASSERT_TRUE(back.grid.has_value()) << back.error;
        EXPECT_EQ(back.grid->at(3, 4), c.readBack) << c.written;
        // A neighbour in the same block must stay untouched by the odd cell.
        EXPECT_EQ(back.grid->at(0, 0), Cell{});
    }
}

// The page sum leaves 32 bits here although the cells do not: x = 2147483640 lies on page 16777216
// at offset 56, and 128 * 16777216 is already 2147483648.
TEST(ElevdumpWriter, ExtremeValuesAndCoordinates) {
    CellGrid map(GridBounds{2147483640, 2147483647, -2147483648, -2147483641});
    // Written as a difference because 2147483648 does not fit an int, so its negation would have a
    // wider type.
    map.at(2147483647, -2147483648).height = -2147483647 - 1;
    map.at(2147483640, -2147483641).height = 2147483647;
    const ElevdumpReadResult back = ReadElevdump(WriteElevdump(map));
    ASSERT_TRUE(back.grid.has_value()) << back.error;
    EXPECT_TRUE(*back.grid == map);
}

TEST(ElevdumpWriter, MapsAtEachCornerOfTheCoordinates) {
    for (const CornerMap& corner : kCornerMaps) {
        const CellGrid map = CornerPattern(corner.bounds);
        const ElevdumpReadResult back = ReadElevdump(WriteElevdump(map));
        ASSERT_TRUE(back.grid.has_value()) << corner.name << ": " << back.error;
        EXPECT_TRUE(*back.grid == map) << corner.name;
    }
}

} // namespace
} // namespace elev
