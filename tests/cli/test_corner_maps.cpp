// Every command on small maps placed at the four corners of the 32-bit cell coordinates,
// where a loop that counts rows or columns up to the last one can run past it.

#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/fragment_reader.h"
#include "formats/text_file.h"
#include "support/corner_maps.h"
#include "tool_runner.h"

#include <QImage>
#include <QString>
#include <climits>
#include <gtest/gtest.h>

namespace elev::clitest {
namespace {

// Each corner's map has this same size, so one picture of the pattern at the origin can be
// compared with the picture of any of them.
constexpr int32_t kWidth = kCornerMapWidth, kHeight = kCornerMapHeight;

// Each test writes its map into the fixture's folder, runs the tool there on bare file names, and
// reads the results back from the same folder. The pattern built from the corner's bounds is the
// expected value throughout.
class CornerMaps : public ::testing::TestWithParam<CornerMap> {
  protected:
    ToolRun run(const std::vector<std::string>& args) { return RunTool(args, dir_.path()); }
    // A file that does not read is recorded as a failure and gives an empty grid, so the caller's
    // comparison still runs. EXPECT is used because a fatal ASSERT cannot stand in a function that
    // returns a value.
    CellGrid readMap(const std::string& name) {
        const auto text = ReadFileText(dir_.file(name));
        auto read = ReadElevdump(text.text);
        EXPECT_TRUE(read.grid) << name << ": " << read.error;
        return read.grid ? *read.grid : CellGrid{};
    }
    TempFolder dir_;
};

TEST_P(CornerMaps, ResaveInfoAndCellReachEveryEdge) {
    const GridBounds b = GetParam().bounds;
    const CellGrid map = CornerPattern(b);
    WriteBytes(dir_.file("map.txt"), WriteElevdump(map));
    const ToolRun resaved = run({"resave", "map.txt", "again.txt"});
    ASSERT_EQ(resaved.exitCode, 0) << resaved.err;
    EXPECT_EQ(readMap("again.txt"), map);
    const ToolRun info = run({"info", "map.txt"});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    EXPECT_NE(info.out.find(std::to_string(b.minY)), std::string::npos) << info.out;
    // The two opposite corners hold the lowest and the highest coordinate on both axes, so
    // negative arguments and the limits themselves pass through the command line.
    for (const auto& [x, y] : {std::pair{b.minX, b.minY}, std::pair{b.maxX, b.maxY}}) {
        const ToolRun cell = run({"cell", "map.txt", std::to_string(x), std::to_string(y)});
        ASSERT_EQ(cell.exitCode, 0) << cell.err;
        const Cell& c = map.at(x, y);
        // The tool prints height, texture, rotation and hole on one line, the hole as 1 or 0.
        EXPECT_EQ(cell.out, std::to_string(c.height) + " " + std::to_string(c.texture) + " " +
                                std::to_string(c.rotation) + " " + (c.hole ? "1" : "0") + "\n");
    }
}

TEST_P(CornerMaps, ExportAndImportGiveBackTheMapInItsPlace) {
    const GridBounds b = GetParam().bounds;
    const CellGrid map = CornerPattern(b);
    WriteBytes(dir_.file("map.txt"), WriteElevdump(map));
    for (const auto& [layer, out] : std::vector<std::pair<std::string, std::string>>{
             {"height", "h.png"}, {"texture", "t.png"}, {"rotation", "r.png"}, {"hole", "o.png"}}) {
        const ToolRun r = run({"export", "map.txt", out, "--layer", layer});
        ASSERT_EQ(r.exitCode, 0) << layer << ": " << r.err;
    }
    const ToolRun raw = run({"export", "map.txt", "h.raw"});
    ASSERT_EQ(raw.exitCode, 0) << raw.err;
    // A raw export is bare 16-bit samples, two bytes for each cell with no header. The cast comes
    // first so that the product is worked out in size_t.
    EXPECT_EQ(ReadBytes(dir_.file("h.raw")).size(), size_t(kWidth) * kHeight * 2);

    // Import places a picture by its north-west cell. x grows to the west and y to the north, so
    // that cell has the highest x and the highest y.
    const std::string west = std::to_string(b.maxX), north = std::to_string(b.maxY);
    const ToolRun back = run({"import", "h.png", "back.txt", "--west", west, "--north", north,
                              "--texture", "t.png", "--rotation", "r.png", "--hole", "o.png"});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(readMap("back.txt"), map);
    // Only the heights come back here, as no pictures are given for the other layers; so the loop
    // below compares heights alone.
    const ToolRun fromRaw = run({"import", "h.raw", "raw.txt", "--size",
                                 std::to_string(kWidth) + "x" + std::to_string(kHeight), "--west",
                                 west, "--north", north});
    ASSERT_EQ(fromRaw.exitCode, 0) << fromRaw.err;
    const CellGrid heights = readMap("raw.txt");
    // This must hold before the loop, which looks up cells of the result by the coordinates of b.
    ASSERT_EQ(heights.bounds(), b);
    // The counters are 64-bit because maxY or maxX can be INT32_MAX: y then steps to 2147483648
    // and the loop ends, where a 32-bit counter would overflow. Inside the loop the values fit, so
    // the casts lose nothing.
    for (int64_t y = b.minY; y <= b.maxY; ++y)
        for (int64_t x = b.minX; x <= b.maxX; ++x)
            EXPECT_EQ(heights.at(int32_t(x), int32_t(y)).height,
                      map.at(int32_t(x), int32_t(y)).height);

    // Placed one cell further east or south than the corner, the map would leave the
    // coordinates: refused rather than wrapped round.
    const bool eastern = b.minX == INT32_MIN, southern = b.minY == INT32_MIN;
    // Only maps touching the lowest x or y are tried. Moving west down by one puts the east column
    // at INT32_MIN - 1, and north does the same for the south row. In the south-east corner both
    // move at once.
    if (eastern || southern) {
        const ToolRun beyond = run({"import", "h.png", "far.txt", "--west",
                                    eastern ? std::to_string(int64_t(b.maxX) - 1) : west, "--north",
                                    southern ? std::to_string(int64_t(b.maxY) - 1) : north});
        EXPECT_EQ(beyond.exitCode, 1) << beyond.err;
        EXPECT_NE(beyond.err.find("beyond the cell coordinates"), std::string::npos) << beyond.err;
    }
}

TEST_P(CornerMaps, RenderAndCutCoverEveryCell) {
    const GridBounds b = GetParam().bounds;
    const CellGrid map = CornerPattern(b);
    WriteBytes(dir_.file("map.txt"), WriteElevdump(map));
    for (const char* mode : {"gray", "color", "texture"}) {
        const ToolRun r = run({"render", "map.txt", "r.png", "--mode", mode});
        ASSERT_EQ(r.exitCode, 0) << mode << ": " << r.err;
        // The same cells at the origin give the same picture.
        WriteBytes(dir_.file("origin.txt"), WriteElevdump(CornerPatternAtOrigin()));
        ASSERT_EQ(run({"render", "origin.txt", "o.png", "--mode", mode}).exitCode, 0);
        // A picture that does not load is a null QImage of width 0. The size checks catch that, as
        // two null images would compare equal. They also fix the scale at one pixel for each cell.
        const QImage image(QString::fromStdString(dir_.file("r.png")));
        EXPECT_EQ(image.width(), kWidth);
        EXPECT_EQ(image.height(), kHeight);
        EXPECT_EQ(image, QImage(QString::fromStdString(dir_.file("o.png")))) << mode;
    }
    // The whole map, and the one cell at each of its far corners.
    struct Cut {
        int64_t x0, y0, w, h;
    } cuts[] = {{b.minX, b.minY, kWidth, kHeight}, {b.minX, b.minY, 1, 1}, {b.maxX, b.maxY, 1, 1}};
    // A cut is given by its lowest x and y, then its width and height. The last one starts at
    // maxX, maxY, where its exclusive end, maxX + 1, may no longer fit in 32 bits.
    for (const Cut& c : cuts) {
        const ToolRun r = run({"cut", "map.txt", "f.txt", std::to_string(c.x0),
                               std::to_string(c.y0), std::to_string(c.w), std::to_string(c.h)});
        ASSERT_EQ(r.exitCode, 0) << c.x0 << " " << c.y0 << ": " << r.err;
        const auto text = ReadFileText(dir_.file("f.txt"));
        const FragmentReadResult read = ReadFragment(text.text);
        ASSERT_TRUE(read.block) << read.error;
        ASSERT_EQ(read.block->width(), c.w);
        ASSERT_EQ(read.block->height(), c.h);
        // Cell (i, j) of the block is map cell (x0 + i, y0 + j), so (0, 0) is the lowest corner.
        // The sums are made in 64 bits and then narrowed.
        for (int32_t j = 0; j < c.h; ++j)
            for (int32_t i = 0; i < c.w; ++i)
                EXPECT_EQ(read.block->at(i, j), map.at(int32_t(c.x0 + i), int32_t(c.y0 + j)));
    }
}

// Every test above runs once for each entry of kCornerMaps. The entry's name becomes part of the
// test's name, so names must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(AtTheEdges, CornerMaps, ::testing::ValuesIn(kCornerMaps),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace elev::clitest
