/*
 * Renders maps and fragments to PNG in the gray, colour and texture modes and checks the pictures
 * pixel by pixel. The fixture saves a varied map and reads it back, and the cells read are what
 * the pictures are held against. One helper derives each expected pixel from CellColour, so it
 * proves that the picture agrees with that function; separate tests pin a few corner pixels to
 * fixed colours. The rest covers refused options, missing input and an output folder that does not
 * exist.
 */
#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/fragment_reader.h"
#include "formats/fragment_writer.h"
#include "formats/text_file.h"
#include "render/cell_colour.h"
#include "tool_runner.h"

#include <QImage>
#include <QString>
#include <climits>
#include <gtest/gtest.h>

namespace elev::clitest {
namespace {

// 24 x 16 cells at negative and positive coordinates, with heights at band edges and beyond
// the drawn range, holes, every kind of texture and distinct corners.
CellGrid VariedMap() {
    // There are 23 heights and 24 cells to a row, so each row starts one height further on and the
    // columns do not repeat a single value. Textures run through 0 to 63, the rotation changes
    // every 64 cells, and every seventh cell is a hole, starting with the fourth.
    const int32_t heights[] = {INT32_MIN, -40000, -32769, -32768, -21846,    -10923, -100,  -1,
                               0,         1,      100,    8192,   16384,     24576,  32639, 32640,
                               32700,     32767,  32768,  40000,  INT32_MAX, 5000,   -5000};
    CellGrid g(GridBounds{-12, 11, 56, 71});
    size_t n = 0;
    for (int32_t y = g.minY(); y <= g.maxY(); ++y)
        for (int32_t x = g.minX(); x <= g.maxX(); ++x, ++n) {
            Cell& c = g.at(x, y);
            c.height = heights[n % std::size(heights)];
            c.texture = uint8_t(n % 64);
            c.rotation = uint8_t(n / 64 % 4);
            c.hole = n % 7 == 3;
        }
    // The corners are set after the loop, which would otherwise overwrite them. They give the
    // orientation test known colours in the gray and texture modes.
    g.at(g.maxX(), g.maxY()) = Cell{32767, 0, 0, false, 0};  // north-west: white / white
    g.at(g.minX(), g.minY()) = Cell{-32768, 3, 0, false, 0}; // south-east: black / blue
    return g;
}

// The conversion makes every pixel opaque, so pixel() can be compared with a packed colour whose
// top byte is 0xFF. A file that cannot be loaded gives an empty image, which the size check
// catches.
QImage LoadPng(const std::string& path) {
    QImage img(QString::fromStdString(path));
    return img.convertToFormat(QImage::Format_RGB32);
}

// Pixel (0, 0) belongs to the cell with the greatest x and y; on the map of 24 x 16 cells, pixel
// (23, 15) is cell (-12, 56). A failed size check leaves only this helper, not the test that
// called it.
void ExpectImageShowsGrid(const QImage& img, const CellGrid& g, MapMode mode, int32_t zero) {
    ASSERT_EQ(img.width(), g.width());
    ASSERT_EQ(img.height(), g.height());
    int wrong = 0;
    for (int row = 0; row < img.height(); ++row)
        for (int col = 0; col < img.width(); ++col) {
            const Cell& c = g.at(g.maxX() - col, g.maxY() - row);
            const uint32_t want = PackArgb(CellColour(c, mode, zero));
            // The count rises only on a mismatch, and just the first three are described, so a
            // wholly wrong picture does not flood the log.
            if (uint32_t(img.pixel(col, row)) != want && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << col << "," << row << " of " << c;
        }
    EXPECT_EQ(wrong, 0);
}

// Each test gets a fresh folder and map. Expected colours come from read_ and not from VariedMap,
// because saving changes some cells.
class Render : public ::testing::Test {
  protected:
    void SetUp() override {
        map_ = dir_.file("map.txt");
        WriteBytes(map_, WriteElevdump(VariedMap()));
        // The cells as the file carries them (holes lose their textures).
        read_ = *ReadElevdump(ReadFileText(map_).text).grid;
    }
    ToolRun run(const std::vector<std::string>& args) { return RunTool(args, dir_.path()); }

    TempFolder dir_;
    std::string map_;
    CellGrid read_;
};

// The drawing functions take the zero height in units a hundred times finer than the option:
// --zero 50 is 5000 and -327 is -32700. Without --mode the picture is in colour. Options are given
// both as two words and with an equals sign, in either order.
TEST_F(Render, EveryPixelIsTheEditorsColourOfItsCellInEveryMode) {
    struct Case {
        std::vector<std::string> options;
        MapMode mode;
        int32_t zero;
    } cases[] = {
        {{}, MapMode::ColourHeight, 0},
        {{"--mode", "gray"}, MapMode::GrayHeight, 0},
        {{"--mode", "color"}, MapMode::ColourHeight, 0},
        {{"--mode", "texture"}, MapMode::Texture, 0},
        {{"--mode", "color", "--zero", "50"}, MapMode::ColourHeight, 5000},
        {{"--zero=-327"}, MapMode::ColourHeight, -32700},
        {{"--zero", "327", "--mode=color"}, MapMode::ColourHeight, 32700},
        {{"--zero", "-1", "--mode", "gray"}, MapMode::GrayHeight, -100},
    };
    for (const auto& k : cases) {
        std::vector<std::string> args = {"render", map_, "out.png"};
        args.insert(args.end(), k.options.begin(), k.options.end());
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "");
        ExpectImageShowsGrid(LoadPng(dir_.file("out.png")), read_, k.mode, k.zero);
    }
}

// The colours are written out here and do not come from CellColour, so a mirrored picture or a
// changed palette shows even if both sides of the other comparison changed together.
TEST_F(Render, TopLeftPixelIsTheNorthWestCell) {
    ASSERT_EQ(run({"render", map_, "gray.png", "--mode", "gray"}).exitCode, 0);
    ASSERT_EQ(run({"render", map_, "tex.png", "--mode", "texture"}).exitCode, 0);
    const QImage gray = LoadPng(dir_.file("gray.png"));
    const QImage tex = LoadPng(dir_.file("tex.png"));
    EXPECT_EQ(gray.pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(gray.pixel(gray.width() - 1, gray.height() - 1), 0xFF000000u);
    EXPECT_EQ(tex.pixel(tex.width() - 1, tex.height() - 1), 0xFF0000FFu);
}

// A block starts at cell (0, 0), so pixel (col, row) is cell (4 - col, 2 - row). Cell (4, 0) thus
// lands at pixel (0, 2), and pixel (1, 1) shows the untouched cell (3, 1), whose texture 0 is
// white.
TEST_F(Render, AFragmentRendersItsBlockWithBlockCellZeroAtTheBottomRight) {
    CellGrid block = CellGrid::block(5, 3);
    block.at(4, 2).texture = 1;  // north-west corner: red
    block.at(0, 0).texture = 3;  // south-east corner: blue
    block.at(4, 0).hole = true;  // south-west corner: black
    block.at(0, 2).texture = 70; // north-east corner: beyond the palette, black
    WriteBytes(dir_.file("frag.txt"), WriteFragment(block));
    const ToolRun r = run({"render", "frag.txt", "frag.png", "--mode", "texture"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QImage img = LoadPng(dir_.file("frag.png"));
    ExpectImageShowsGrid(img, block, MapMode::Texture, 0);
    EXPECT_EQ(img.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(img.pixel(4, 2), 0xFF0000FFu);
    EXPECT_EQ(img.pixel(0, 2), 0xFF000000u);
    EXPECT_EQ(img.pixel(4, 0), 0xFF000000u);
    EXPECT_EQ(img.pixel(1, 1), 0xFFFFFFFFu);
}

// The zero height may go up to 327 either way, so 328 is the first value refused. Mode names are
// case-sensitive, and an option without its value or given twice is an error as well.
TEST_F(Render, BadOptionsAreUsageErrorsAndWriteNoImage) {
    const std::vector<std::vector<std::string>> cases = {
        {"--mode", "purple"}, {"--mode", "Gray"},
        {"--zero", "328"},    {"--zero", "-328"},
        {"--zero", "1.5"},    {"--zero", ""},
        {"--zero", "abc"},    {"--zero"},
        {"--colour", "1"},    {"--zero", "1", "--zero", "2"},
    };
    for (const auto& options : cases) {
        std::vector<std::string> args = {"render", map_, "bad.png"};
        args.insert(args.end(), options.begin(), options.end());
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << options[0];
        EXPECT_TRUE(IsUsageError(r)) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "bad.png"));
    }
}

// The message names the input as it was typed, not as a full path. For the unwritable image only
// the status and the presence of some message are fixed.
TEST_F(Render, UnreadableInputOrUnwritableImageFails) {
    const ToolRun missing = run({"render", "missing.txt", "a.png"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "elevdump: missing.txt: No such file or directory\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "a.png"));

    const ToolRun noFolder = run({"render", map_, "no/such/folder/a.png"});
    EXPECT_EQ(noFolder.exitCode, 1);
    EXPECT_FALSE(noFolder.err.empty());
}

} // namespace
} // namespace elev::clitest
