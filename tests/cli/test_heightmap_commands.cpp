// export and import of heightmaps, against each other and against pictures made by another
// program (ImageMagick's convert, when the machine has it).

#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/text_file.h"
#include "read_map.h"
#include "tool_runner.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace elev::clitest {
namespace {

// 16 x 8 cells at x -72..-57, y 40..47, heights over the whole 16-bit range, every texture
// and rotation, and holes (which an elevdump keeps without texture or rotation).
CellGrid VariedMap() {
    CellGrid g(GridBounds{-72, -57, 40, 47});
    int n = 0;
    for (int32_t y = g.minY(); y <= g.maxY(); ++y)
        for (int32_t x = g.minX(); x <= g.maxX(); ++x, ++n) {
            Cell& c = g.at(x, y);
            c.height = n == 0 ? -32768 : n == 1 ? 32767 : n * 500 - 31500;
            c.texture = uint8_t(n % 62);
            c.rotation = uint8_t(n % 4);
            c.hole = n % 9 == 4;
            if (c.hole)
                c.texture = c.rotation = 0;
        }
    return g;
}

class HeightmapCommands : public ::testing::Test {
  protected:
    void SetUp() override { WriteBytes(dir_.file("map.txt"), WriteElevdump(VariedMap())); }
    ToolRun run(const std::vector<std::string>& args) { return RunTool(args, dir_.path()); }
    // Runs a shell command in the test's folder; true when it exited 0.
    bool shell(const std::string& command) {
        return std::system(("cd '" + dir_.path().string() + "' && " + command).c_str()) == 0;
    }
    // Whether ImageMagick's convert is here (not merely something of that name).
    bool haveImageMagick() {
        return shell("convert -version 2>/dev/null | grep -q ImageMagick") &&
               shell("convert -size 2x2 xc:gray50 -depth 16 probe.png 2>/dev/null");
    }
    TempFolder dir_;
};

TEST_F(HeightmapCommands, ExportThenImportGivesBackEveryLayer) {
    for (const auto& [layer, out] : std::vector<std::pair<std::string, std::string>>{
             {"height", "h.png"}, {"texture", "t.png"}, {"rotation", "r.png"}, {"hole", "o.png"}}) {
        const ToolRun r = run({"export", "map.txt", out, "--layer", layer});
        ASSERT_EQ(r.exitCode, 0) << layer << ": " << r.err;
        EXPECT_EQ(r.out, "");
    }
    const ToolRun back = run({"import", "h.png", "back.txt", "--west", "-57", "--north", "47",
                              "--texture", "t.png", "--rotation", "r.png", "--hole", "o.png"});
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(ReadMap(dir_.file("back.txt")), VariedMap());
    EXPECT_EQ(ReadBytes(dir_.file("back.txt")), ReadBytes(dir_.file("map.txt")));
}

TEST_F(HeightmapCommands, EveryRangeAndFormatRoundTripsTheHeights) {
    struct Case {
        std::vector<std::string> exportOptions;
        std::string out, told, importRange;
        std::vector<std::string> importOptions;
    } cases[] = {
        {{}, "h.png", "offset", "offset", {}},
        {{}, "h.raw", "offset", "offset", {"--size", "16x8"}},
        {{"--format", "raw16"}, "h.bin", "offset", "offset", {"--size", "16x8"}},
        {{}, "h.R16", "offset", "offset", {"--size", "16x8"}},
        {{"--range", "auto"}, "h.png", "-32768:32767", "-32768:32767", {}},
        {{"--range", "-40000:40000"}, "h.png", "-40000:40000", "-40000:40000", {}},
    };
    CellGrid heightsOnly = VariedMap();
    for (size_t i = 0; i < heightsOnly.size(); ++i)
        heightsOnly.data()[i] = Cell{heightsOnly.data()[i].height, 0, 0, false, 0};
    for (const Case& c : cases) {
        std::vector<std::string> args = {"export", "map.txt", c.out};
        args.insert(args.end(), c.exportOptions.begin(), c.exportOptions.end());
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << c.out << ": " << r.err;
        EXPECT_EQ(r.err, "elevdump: heights stored with --range " + c.told + " (0 cells clamped)\n");
        std::vector<std::string> in = {"import", c.out, "back.txt", "--west", "-57", "--north",
                                       "47", "--range=" + c.importRange};
        in.insert(in.end(), c.importOptions.begin(), c.importOptions.end());
        const ToolRun b = run(in);
        ASSERT_EQ(b.exitCode, 0) << c.out << ": " << b.err;
        const CellGrid back = ReadMap(dir_.file("back.txt"));
        if (c.told == "-40000:40000") {
            // 80001 heights on 65536 samples: each comes back within one unit.
            ASSERT_EQ(back.bounds(), heightsOnly.bounds());
            for (size_t k = 0; k < back.size(); ++k)
                EXPECT_NEAR(back.data()[k].height, heightsOnly.data()[k].height, 1);
        } else {
            EXPECT_EQ(back, heightsOnly) << c.out << " " << c.told;
        }
    }
}

TEST_F(HeightmapCommands, RawFilesTheirSizesAndThePlacement) {
    ASSERT_EQ(run({"export", "map.txt", "h.raw"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_.file("h.raw")).size(), size_t(16 * 8 * 2));
    // Without the sidecar that export writes beside it, a raw file tells nothing of itself.
    ASSERT_TRUE(std::filesystem::remove(dir_.path() / "h.raw.json"));
    // Without --west and --north the map is centred on cell (0, 0).
    ASSERT_EQ(run({"import", "h.raw", "c.txt", "--size", "16x8"}).exitCode, 0);
    EXPECT_EQ(run({"info", "c.txt"}).out, " N 3    W 7    E -8    S -4\n");
    const std::string nw = run({"cell", "map.txt", "-57", "47"}).out;
    EXPECT_EQ(run({"cell", "c.txt", "7", "3"}).out, nw.substr(0, nw.find(' ')) + " 0 0 0\n");

    struct Refusal {
        std::vector<std::string> args;
        std::string err;
    } refusals[] = {
        {{"import", "h.raw", "x.txt", "--size", "16x9"},
         "elevdump: h.raw: 256 bytes are not 16 x 9 16-bit samples (288 bytes)\n"},
        {{"import", "h.raw", "x.txt"},
         "elevdump: h.raw: not a PNG file (a raw heightmap needs --size WxH)\n"},
        {{"import", "missing.png", "x.txt"}, "elevdump: missing.png: No such file or directory\n"},
        {{"import", "h.raw", "x.txt", "--size", "1x128"},
         "elevdump: h.raw: a map needs at least 2 x 2 cells\n"},
    };
    for (const Refusal& r : refusals) {
        const ToolRun t = run(r.args);
        EXPECT_EQ(t.exitCode, 1) << r.err;
        EXPECT_EQ(t.err, r.err);
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "x.txt"));
    }
}

TEST_F(HeightmapCommands, ClampedHeightsAreCountedAndLayersOfAnotherSizeRefused) {
    CellGrid tall(GridBounds{0, 7, 0, 7});
    tall.at(3, 3).height = 40000;
    tall.at(4, 4).height = -40000;
    WriteBytes(dir_.file("tall.txt"), WriteElevdump(tall));
    const ToolRun r = run({"export", "tall.txt", "tall.png"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "elevdump: heights stored with --range offset (2 cells clamped)\n");

    ASSERT_EQ(run({"export", "map.txt", "h.png"}).exitCode, 0);
    ASSERT_EQ(run({"export", "tall.txt", "t.png", "--layer", "texture"}).exitCode, 0);
    const ToolRun refused = run({"import", "h.png", "x.txt", "--texture", "t.png"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "elevdump: t.png: the texture picture is 8 x 8, the heights 16 x 8\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "x.txt"));
}

// Pictures made by ImageMagick: 16-bit and 8-bit grayscale, a gray palette picture, and a
// colour one that is refused; and ImageMagick reads what export writes.
TEST_F(HeightmapCommands, PicturesOfAnotherProgram) {
    if (!haveImageMagick())
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    // A vertical gradient from white at the top to black at the bottom, 3 x 5 pixels;
    // "gray:" gives its samples as raw 16-bit values, high byte first, to compare with.
    ASSERT_TRUE(shell("convert -size 3x5 gradient: -colorspace Gray -depth 16 g16.png"));
    ASSERT_TRUE(shell("convert g16.png -depth 16 -endian MSB gray:g16.gray"));
    ASSERT_TRUE(shell("convert -size 3x5 gradient: -colorspace Gray -depth 8 g8.png"));
    ASSERT_TRUE(shell("convert g8.png -depth 8 gray:g8.gray"));
    ASSERT_TRUE(shell("convert -size 4x4 xc:gray40 -fill gray80 -draw 'point 1,2' PNG8:pal.png"));
    ASSERT_TRUE(shell("convert -size 4x4 xc:red -depth 8 PNG24:red.png"));

    const std::string gray = ReadBytes(dir_.file("g16.gray"));
    const std::string gray8 = ReadBytes(dir_.file("g8.gray"));
    ASSERT_EQ(gray.size(), size_t(3 * 5 * 2));
    ASSERT_EQ(gray8.size(), size_t(3 * 5));
    ASSERT_EQ(run({"import", "g16.png", "g16.txt", "--west", "2", "--north", "4"}).exitCode, 0);
    ASSERT_EQ(run({"import", "g8.png", "g8.txt", "--west", "2", "--north", "4"}).exitCode, 0);
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 3; ++col) {
            const size_t k = size_t(row * 3 + col) * 2;
            const int sample = (uint8_t(gray[k]) << 8) | uint8_t(gray[k + 1]);
            const std::string x = std::to_string(2 - col), y = std::to_string(4 - row);
            EXPECT_EQ(run({"cell", "g16.txt", x, y}).out,
                      std::to_string(sample - 32768) + " 0 0 0\n")
                << row << "," << col;
            // an 8-bit sample s stands for the 16-bit sample 257 s
            EXPECT_EQ(run({"cell", "g8.txt", x, y}).out,
                      std::to_string(uint8_t(gray8[k / 2]) * 257 - 32768) + " 0 0 0\n");
        }
    EXPECT_EQ(run({"cell", "g16.txt", "2", "4"}).out, "32767 0 0 0\n");
    EXPECT_EQ(run({"cell", "g16.txt", "0", "0"}).out, "-32768 0 0 0\n");

    ASSERT_EQ(run({"import", "pal.png", "pal.txt", "--range", "0:255", "--west", "3", "--north",
                   "3"})
                  .exitCode,
              0);
    EXPECT_EQ(run({"cell", "pal.txt", "2", "1"}).out, "204 0 0 0\n"); // gray80 at (1, 2)
    EXPECT_EQ(run({"cell", "pal.txt", "3", "3"}).out, "102 0 0 0\n"); // gray40
    const ToolRun red = run({"import", "red.png", "red.txt"});
    EXPECT_EQ(red.exitCode, 1);
    EXPECT_EQ(red.err,
              "elevdump: red.png: the picture has colours; a grayscale picture is needed\n");

    // ImageMagick reads the exported heights as the samples export wrote.
    ASSERT_EQ(run({"export", "map.txt", "h.png"}).exitCode, 0);
    ASSERT_EQ(run({"export", "map.txt", "h.raw"}).exitCode, 0);
    ASSERT_TRUE(shell("convert h.png -depth 16 -endian LSB gray:h.gray"));
    EXPECT_EQ(ReadBytes(dir_.file("h.gray")), ReadBytes(dir_.file("h.raw")));
}

} // namespace
} // namespace elev::clitest
