// Float heightmaps (raw32, GeoTIFF, EXR), the options engines need and the sidecar, through
// the tool; GeoTIFFs checked with GDAL's own programs and EXRs rewritten by OpenEXR's.

#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/text_file.h"
#include "read_map.h"
#include "tool_runner.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>

namespace elev::clitest {
namespace {

// 16 x 8 cells with their north-west cell at (west, north): heights over the 16-bit range
// (and for floats beyond it), in hundredths that a float must keep, every texture and
// rotation, and holes.
CellGrid CornerMap(int64_t west, int64_t north, bool floats) {
    CellGrid g(GridBounds{int32_t(west - 15), int32_t(west), int32_t(north - 7), int32_t(north)});
    int n = 0;
    for (int32_t y = g.minY(); y <= g.maxY(); ++y)
        for (int32_t x = g.minX(); x <= g.maxX(); ++x, ++n) {
            Cell& c = g.at(x, y);
            c.height = n == 0 ? -32768 : n == 1 ? 32767 : n == 2 ? (floats ? 8000001 : 12345) : n * 503 - 31517;
            c.texture = uint8_t(n % 62);
            c.rotation = uint8_t(n % 4);
            c.hole = n % 9 == 4;
            if (c.hole)
                c.texture = c.rotation = 0;
        }
    return g;
}

std::string Joined(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args)
        s += a + " ";
    return s;
}

class FloatHeightmaps : public ::testing::Test {
  protected:
    ToolRun run(const std::vector<std::string>& args) { return RunTool(args, dir_.path()); }
    bool shell(const std::string& command) {
        return std::system(("cd '" + dir_.path().string() + "' && " + command).c_str()) == 0;
    }
    std::string shellOut(const std::string& command) {
        const std::string out = dir_.file("shell.out");
        if (!shell(command + " > shell.out 2>&1"))
            return "failed: " + ReadBytes(out);
        return ReadBytes(out);
    }
    void writeMap(const CellGrid& map, const std::string& name = "map.txt") {
        WriteBytes(dir_.file(name), WriteElevdump(map));
    }
    TempFolder dir_;
};

// Every format and option, at the four corners of the cell coordinates: export every layer,
// import with no options but the layer pictures, and get the same map, byte for byte.
TEST_F(FloatHeightmaps, RoundTripsAtTheFourCornersForEveryFormatAndOption) {
    struct Case {
        std::string out;
        std::vector<std::string> options;
        bool nodata = false;
    } cases[] = {
        {"h.png", {}},
        {"h.png", {"--flip-y"}},
        {"h.png", {"--flip-x", "--pad-to", "17x9"}},
        {"h.r16", {"--byte-order", "big", "--flip-y"}},
        {"h.raw", {"--range", "auto", "--flip-x", "--flip-y", "--pad-to", "33x33"}},
        {"h.r32", {}},
        {"h.r32", {"--byte-order", "big", "--holes", "nodata", "--flip-x"}, true},
        {"h.r32", {"--pad-to", "17x17", "--flip-y", "--holes", "nodata"}, true},
        {"h.tif", {}},
        {"h.tif", {"--holes", "nodata", "--flip-x", "--flip-y"}, true},
        {"h.exr", {"--holes", "nodata"}, true},
        {"h.exr", {"--flip-x", "--pad-to", "20x10"}},
    };
    const int64_t corners[4][2] = {
        {INT32_MAX, INT32_MAX}, {int64_t(INT32_MIN) + 15, INT32_MAX},
        {INT32_MAX, int64_t(INT32_MIN) + 7}, {int64_t(INT32_MIN) + 15, int64_t(INT32_MIN) + 7}};
    for (const auto& corner : corners)
        for (const Case& c : cases) {
            const bool floats = c.out == "h.r32" || c.out == "h.tif" || c.out == "h.exr";
            const CellGrid map = CornerMap(corner[0], corner[1], floats);
            writeMap(map);
            const std::string what = c.out + " " + Joined(c.options) + "at " +
                                     std::to_string(corner[0]) + ", " + std::to_string(corner[1]);
            // The other layers take the mirroring and the padding of the heights.
            std::vector<std::string> layout, layerOptions;
            for (size_t i = 0; i < c.options.size(); ++i) {
                if (c.options[i] == "--flip-x" || c.options[i] == "--flip-y")
                    layout.push_back(c.options[i]);
                if (c.options[i] == "--pad-to")
                    layout.insert(layout.end(), {c.options[i], c.options[i + 1]});
            }
            for (const std::string layer : {"height", "texture", "rotation", "hole"}) {
                const std::string out = layer == "height" ? c.out : layer + ".png";
                std::vector<std::string> args = {"export", "map.txt", out, "--layer", layer};
                const auto& options = layer == "height" ? c.options : layout;
                args.insert(args.end(), options.begin(), options.end());
                if (layer != "height")
                    layerOptions.insert(layerOptions.end(), {"--" + layer, out});
                const ToolRun r = run(args);
                ASSERT_EQ(r.exitCode, 0) << what << ": " << r.err;
            }
            std::vector<std::string> in = {"import", c.out, "back.txt"};
            in.insert(in.end(), layerOptions.begin(), layerOptions.end());
            // A GeoTIFF has no sidecar: the size of the map crops its padding.
            if (c.out == "h.tif" && std::count(layout.begin(), layout.end(), "--pad-to"))
                in.insert(in.end(), {"--size", "16x8"});
            const ToolRun b = run(in);
            ASSERT_EQ(b.exitCode, 0) << what << ": " << b.err;
            CellGrid expected = map;
            if (c.nodata)
                for (size_t k = 0; k < expected.size(); ++k)
                    if (expected.data()[k].hole)
                        expected.data()[k].height = 0;
            EXPECT_EQ(ReadMap(dir_.file("back.txt")), expected) << what;
            writeMap(expected, "expected.txt");
            ASSERT_EQ(run({"resave", "expected.txt", "resaved.txt"}).exitCode, 0);
            EXPECT_EQ(ReadBytes(dir_.file("back.txt")), ReadBytes(dir_.file("resaved.txt")))
                << what;
        }
}

// GDAL reads the values of our GeoTIFF at each cell's own coordinates (easting -x - 0.5,
// northing y + 0.5 at the middle of cell (x, y)), holes as its nodata; and a cut of the map
// lies exactly over the whole map's cells.
TEST_F(FloatHeightmaps, GdalReadsTheGeoTiffValuesAtTheCellsCoordinates) {
    const CellGrid map = CornerMap(-57, 47, true);
    writeMap(map);
    ASSERT_EQ(run({"export", "map.txt", "h.tif", "--holes", "nodata"}).exitCode, 0);
    const std::string info = shellOut("gdalinfo h.tif");
    EXPECT_NE(info.find("Size is 16, 8"), std::string::npos) << info;
    EXPECT_NE(info.find("Origin = (56.000000000000000,48.000000000000000)"), std::string::npos)
        << info;
    EXPECT_NE(info.find("Pixel Size = (1.000000000000000,-1.000000000000000)"),
              std::string::npos);
    EXPECT_NE(info.find("Type=Float32"), std::string::npos);
    EXPECT_NE(info.find("NoData Value=nan"), std::string::npos);
    CellGrid part(GridBounds{-60, -56, 41, 43});
    for (int32_t y = 41; y <= 43; ++y)
        for (int32_t x = -60; x <= -56; ++x)
            part.at(x, y) = map.at(x, y);
    writeMap(part, "part.txt");
    ASSERT_EQ(run({"export", "part.txt", "cut.tif"}).exitCode, 0);
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {-57, 47}, {-72, 40}, {-60, 41}, {-56 - 4, 43}, {-65, 44}, {-58, 40}}) {
        const Cell& c = map.at(x, y);
        // "-valonly" prints the value GDAL reads, or an empty line for nodata.
        const std::string value = shellOut("gdallocationinfo -valonly -geoloc h.tif " +
                                           std::to_string(-x - 1) + ".5 " + std::to_string(y) +
                                           ".5");
        if (c.hole) {
            EXPECT_TRUE(value == "nan\n" || value == "\n") << x << "," << y << ": " << value;
        } else {
            EXPECT_NEAR(std::stod(value), c.height / 100.0, 0.005) << x << "," << y;
        }
        if (x >= -60 && x <= -56 && y >= 41 && y <= 43) {
            const std::string cut = shellOut("gdallocationinfo -valonly -geoloc cut.tif " +
                                             std::to_string(-x - 1) + ".5 " +
                                             std::to_string(y) + ".5");
            EXPECT_NEAR(std::stod(cut), c.height / 100.0, 0.005) << "cut " << x << "," << y;
        }
    }
}

// Rasters written by GDAL itself: an ASCII grid placed by its lower-left corner, read as it
// is and after gdal_translate made a GeoTIFF of it; its nodata cells become holes.
TEST_F(FloatHeightmaps, RastersOfGdalImportAtTheirPlace) {
    WriteBytes(dir_.file("grid.asc"), "ncols 4\nnrows 3\nxllcorner -10\nyllcorner 20\n"
                                      "cellsize 1\nNODATA_value -9999\n"
                                      "1.25 2.5 -3.75 4\n"
                                      "5 -9999 7.01 8\n"
                                      "9 10 11 12.99\n");
    ASSERT_TRUE(shell("gdal_translate -q -of GTiff -ot Float32 grid.asc grid.tif"));
    for (const std::string in : {"grid.asc", "grid.tif"}) {
        const ToolRun r = run({"import", in, "g.txt"});
        ASSERT_EQ(r.exitCode, 0) << in << ": " << r.err;
        // Easting -10 is the west edge: the top-left cell is (9, 22).
        EXPECT_EQ(run({"info", "g.txt"}).out, " N 22    W 9    E 6    S 20\n") << in;
        EXPECT_EQ(run({"cell", "g.txt", "9", "22"}).out, "125 0 0 0\n") << in;
        EXPECT_EQ(run({"cell", "g.txt", "7", "22"}).out, "-375 0 0 0\n") << in;
        EXPECT_EQ(run({"cell", "g.txt", "8", "21"}).out, "0 0 0 1\n") << in;
        EXPECT_EQ(run({"cell", "g.txt", "7", "21"}).out, "701 0 0 0\n") << in;
        EXPECT_EQ(run({"cell", "g.txt", "6", "20"}).out, "1299 0 0 0\n") << in;
        // --west and --north still place it elsewhere.
        ASSERT_EQ(run({"import", in, "g2.txt", "--west", "0", "--north", "0"}).exitCode, 0);
        EXPECT_EQ(run({"info", "g2.txt"}).out, " N 0    W 0    E -3    S -2\n") << in;
    }
    // A raster of several bands is no heightmap.
    ASSERT_TRUE(shell("gdal_translate -q -of GTiff -b 1 -b 1 grid.asc two.tif"));
    const ToolRun two = run({"import", "two.tif", "x.txt"});
    EXPECT_EQ(two.exitCode, 1);
    EXPECT_EQ(two.err, "elevdump: two.tif: the raster has 2 bands; a heightmap has one\n");
}

// An EXR that OpenEXR's own exrmaketiled rewrote as a tiled file reads as ours does.
TEST_F(FloatHeightmaps, AnExrRewrittenByOpenExrsToolImports) {
    const CellGrid map = CornerMap(100, -100, true);
    writeMap(map);
    ASSERT_EQ(run({"export", "map.txt", "h.exr", "--holes", "nodata"}).exitCode, 0);
    ASSERT_TRUE(shell("exrmaketiled -t 4 4 -z piz h.exr tiled.exr > /dev/null"));
    EXPECT_NE(ReadBytes(dir_.file("tiled.exr")), ReadBytes(dir_.file("h.exr")));
    const ToolRun r = run({"import", "tiled.exr", "back.txt", "--west", "100", "--north", "-100"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    CellGrid expected = map;
    for (size_t k = 0; k < expected.size(); ++k) {
        Cell& c = expected.data()[k];
        c.texture = c.rotation = 0;
        if (c.hole)
            c.height = 0;
    }
    EXPECT_EQ(ReadMap(dir_.file("back.txt")), expected);
}

// Raw float32 bytes are the heights in the user's unit in the order asked; floats beyond
// the stored range are refused with their count, or clamped when asked.
TEST_F(FloatHeightmaps, RawFloatBytesAndHeightsBeyondTheRange) {
    CellGrid map(GridBounds{0, 1, 0, 1});
    map.at(1, 1).height = 12345; // the first sample: the north-west cell
    map.at(0, 0).height = -1;
    writeMap(map);
    ASSERT_EQ(run({"export", "map.txt", "le.r32"}).exitCode, 0);
    ASSERT_EQ(run({"export", "map.txt", "be.r32", "--byte-order", "big"}).exitCode, 0);
    const std::string le = ReadBytes(dir_.file("le.r32")), be = ReadBytes(dir_.file("be.r32"));
    ASSERT_EQ(le.size(), size_t(16));
    float first = 0, last = 0;
    std::memcpy(&first, le.data(), 4);
    std::memcpy(&last, le.data() + 12, 4);
    EXPECT_EQ(first, 123.45f);
    EXPECT_EQ(last, -0.01f);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(be[i], le[i / 4 * 4 + 3 - i % 4]);
    EXPECT_EQ(ReadBytes(dir_.file("le.r32.json")),
              "{\n  \"format\": \"raw32\",\n  \"width\": 2,\n  \"height\": 2,\n"
              "  \"mapWidth\": 2,\n  \"mapHeight\": 2,\n  \"byteOrder\": \"little\",\n"
              "  \"flipX\": false,\n  \"flipY\": false,\n  \"west\": 1,\n  \"north\": 1\n}\n");

    const float big[4] = {3e7f, -3e7f, 1.0f, std::numeric_limits<float>::infinity()};
    WriteBytes(dir_.file("big.r32"), std::string(reinterpret_cast<const char*>(big), 16));
    const ToolRun refused = run({"import", "big.r32", "x.txt", "--size", "2x2"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "elevdump: big.r32: 3 heights lie beyond the stored range, "
                           "-21474836.48 to 21474836.47 (--clamp clamps them)\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "x.txt"));
    const ToolRun clamped = run({"import", "big.r32", "x.txt", "--size", "2x2", "--clamp",
                                 "--west", "1", "--north", "1"});
    ASSERT_EQ(clamped.exitCode, 0) << clamped.err;
    EXPECT_EQ(clamped.err, "elevdump: 3 heights beyond the stored range clamped\n");
    EXPECT_EQ(run({"cell", "x.txt", "1", "1"}).out, "2147483647 0 0 0\n");
    EXPECT_EQ(run({"cell", "x.txt", "0", "1"}).out, "-2147483648 0 0 0\n");
    EXPECT_EQ(run({"cell", "x.txt", "1", "0"}).out, "100 0 0 0\n");
}

// A raw file padded to an engine's square size reads back with --size alone; options
// given win over the sidecar; and wrong options are refused before anything is read.
TEST_F(FloatHeightmaps, PaddingSidecarAndRefusals) {
    const CellGrid map = CornerMap(7, 3, false);
    writeMap(map);
    ASSERT_EQ(run({"export", "map.txt", "p.r16", "--pad-to", "17x17"}).exitCode, 0);
    const std::string padded = ReadBytes(dir_.file("p.r16"));
    ASSERT_EQ(padded.size(), size_t(17 * 17 * 2));
    // The last column and row repeat the map's east column and south row.
    EXPECT_EQ(padded.substr(16 * 2, 2), padded.substr(15 * 2, 2));
    EXPECT_EQ(padded.substr(16 * 17 * 2, 17 * 2), padded.substr(7 * 17 * 2, 17 * 2));
    ASSERT_TRUE(std::filesystem::remove(dir_.path() / "p.r16.json"));
    ASSERT_EQ(run({"import", "p.r16", "a.txt", "--size", "16x8", "--west", "7", "--north", "3"})
                  .exitCode,
              0);
    CellGrid heights = map;
    for (size_t k = 0; k < heights.size(); ++k)
        heights.data()[k] = Cell{heights.data()[k].height, 0, 0, false, 0};
    EXPECT_EQ(ReadMap(dir_.file("a.txt")), heights);

    ASSERT_EQ(run({"export", "map.txt", "s.png", "--flip-x"}).exitCode, 0);
    // --west given beats the sidecar's corner; the sidecar's mirroring still holds.
    ASSERT_EQ(run({"import", "s.png", "b.txt", "--west", "20"}).exitCode, 0);
    EXPECT_EQ(run({"info", "b.txt"}).out, " N 3    W 20    E 5    S -4\n");
    const std::string nw = run({"cell", "map.txt", "7", "3"}).out;
    EXPECT_EQ(run({"cell", "b.txt", "20", "3"}).out, nw.substr(0, nw.find(' ')) + " 0 0 0\n");
    WriteBytes(dir_.file("s.png.json"), "{\"format\": \"png16\", \"width\": 16}");
    const ToolRun bad = run({"import", "s.png", "x.txt"});
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_EQ(bad.err, "elevdump: s.png.json: not a heightmap sidecar: no \"height\"\n");

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"export", "map.txt", "h.png", "--byte-order", "big"},
             {"export", "map.txt", "h.r16", "--byte-order", "middle"},
             {"export", "map.txt", "h.png", "--holes", "nodata"},
             {"export", "map.txt", "t.raw", "--layer", "texture"},
             {"export", "map.txt", "h.tif", "--range", "auto"},
             {"export", "map.txt", "h.png", "--pad-to", "17"},
             {"export", "map.txt", "-", "--format", "geotiff"},
             {"import", "h.r32", "x.txt", "--format", "png16"},
             {"import", "h.r32", "x.txt", "--byte-order", "x"}})
        EXPECT_TRUE(IsUsageError(run(args))) << Joined(args);
    // The options' clashes are the core's own, told before the map is read.
    const ToolRun clash = run({"export", "missing.txt", "h.png", "--holes", "nodata"});
    EXPECT_EQ(clash.exitCode, 2);
    EXPECT_EQ(clash.err.rfind("elevdump: export: holes are written as nodata in the float "
                              "formats only",
                              0),
              0u)
        << clash.err;
    const ToolRun small = run({"export", "map.txt", "h.png", "--pad-to", "15x8"});
    EXPECT_EQ(small.exitCode, 1);
    EXPECT_EQ(small.err, "elevdump: h.png: the size to pad to, 15 x 8, is smaller than the "
                         "map, 16 x 8\n");
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "h.png"));
}

// Progress is shown on standard error when it is a terminal (here the pseudo-terminal of
// util-linux's script) and the work takes more than half a second: an export into a fifo
// whose reader waits a second. Without a terminal nothing is shown.
TEST_F(FloatHeightmaps, ProgressShowsOnATerminalOnly) {
    if (!shell("command -v script > /dev/null"))
        GTEST_SKIP() << "script is not installed";
    ASSERT_EQ(run({"generate", "big.txt", "--pages-x", "16", "--pages-y", "16"}).exitCode, 0);
    const std::string tool = ELEVDUMP_TOOL;
    ASSERT_TRUE(shell("mkfifo f && ( (sleep 1; cat f > /dev/null) & script -qec '" + tool +
                      " export big.txt f --format raw32' /dev/null > shown.txt; wait )"));
    const std::string shown = ReadBytes(dir_.file("shown.txt"));
    EXPECT_NE(shown.find("\relevdump: exporting f 12%"), std::string::npos) << shown;
    // the line is taken away at the end
    EXPECT_NE(shown.find("\r\033[K"), std::string::npos) << shown;
    ASSERT_TRUE(shell("( (sleep 1; cat f > /dev/null) & " + tool +
                      " export big.txt f --format raw32 2> err.txt; wait )"));
    EXPECT_EQ(ReadBytes(dir_.file("err.txt")), "");
}

} // namespace
} // namespace elev::clitest
