/*
 * Checks relief shading and contour lines against two references. GDAL's gdaldem shades the
 * heights exported by the tool, and both the tool's picture and ReliefGrey called in this process
 * must come within one grey level of it. Where shading or lines are combined with other modes, the
 * tool's picture must equal exactly what ColourGrid or ReliefGrey computes here from the same
 * saved map. The last test covers the options that are refused and the help text.
 */
#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/text_file.h"
#include "render/map_image.h"
#include "render/relief.h"
#include "support/extreme_map.h"
#include "support/relief_kernels.h"
#include "support/shading_options.h"
#include "tool_runner.h"

#include <QImage>
#include <QString>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>

namespace elev::clitest {
namespace {

QImage LoadGrey(const std::string& path) {
    return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_Grayscale8);
}

// Single-quoted for the shell.
std::string Quoted(const std::string& s) {
    // A quote inside the text closes the quoted part, adds an escaped quote and opens a new part:
    // it's becomes 'it'\''s'.
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class RenderRelief : public ::testing::Test {
  protected:
    ToolRun run(const std::vector<std::string>& args) { return RunTool(args, dir_.path()); }

    // Returns the full path, which serves the tool, gdaldem and the reading back in this process
    // alike.
    std::string writeMap(const std::string& name, const CellGrid& g) {
        WriteBytes(dir_.file(name), WriteElevdump(g));
        return dir_.file(name);
    }

    // GIS hillshading of the map's heights as export writes them, north up: the world file
    // tells that one pixel is one unit and that rows run southward.
    QImage gisHillshade(const std::string& map, const std::string& gdalOptions) {
        const std::string heights = dir_.file("heights.png");
        const ToolRun exported = run({"export", map, heights});
        EXPECT_EQ(exported.exitCode, 0) << exported.err;
        // The lines are the pixel width, two rotations, the pixel height, negative because rows
        // run southward, and the centre of the top left pixel. The file shares its base name with
        // heights.png, which is how GDAL finds it.
        WriteBytes(dir_.file("heights.wld"), "1\n0\n0\n-1\n0.5\n-0.5\n");
        const std::string shaded = dir_.file("gis.png");
        // The picture of an earlier case must go first: if gdaldem failed, the old file would
        // otherwise be loaded and compared.
        std::filesystem::remove(shaded);
        // Without -compute_edges gdaldem leaves the outermost pixels unshaded, and on maps two
        // cells wide nothing would remain to compare.
        const std::string command = "gdaldem hillshade -q -compute_edges -of PNG " + gdalOptions +
                                    " " + Quoted(heights) + " " + Quoted(shaded) +
                                    " > /dev/null 2>&1";
        // This cannot be an ASSERT, which needs a function returning void. After a failure the
        // image loaded is null, and the caller stops on that.
        EXPECT_EQ(std::system(command.c_str()), 0) << "gdaldem (gdal-bin) is needed: " << command;
        return LoadGrey(shaded);
    }

    TempFolder dir_;
};

// The tool's shading and the same shading worked out here, on each kernel the processor has.
class RenderReliefOnEachKernel : public OnEachReliefKernelOf<RenderRelief> {};
ELEV_ON_EACH_RELIEF_KERNEL(RenderReliefOnEachKernel);

// Two comparisons run for each case: the tool's file against GDAL's, then ReliefGrey in this
// process against the same GDAL picture. One grey level of difference is allowed.
TEST_P(RenderReliefOnEachKernel, ReliefModeMatchesGisHillshadingWithinOneGreyLevel) {
    ASSERT_EQ(
        run({"generate", "hills.txt", "--pages-x", "2", "--pages-y", "1", "--seed", "11"}).exitCode,
        0);
    const std::string hills = dir_.file("hills.txt");
    const std::string extreme = writeMap("extreme.txt", ExtremeMap(GridBounds{-20, 19, 5, 37}, 3));
    // With two columns, or two rows and two columns, every cell lies on an edge, so the shading of
    // edges is tried alone.
    const std::string narrow = writeMap("narrow.txt", ExtremeMap(GridBounds{0, 1, -3, 4}, 4));
    const std::string small = writeMap("small.txt", ExtremeMap(GridBounds{0, 1, 0, 1}, 5));
    // One shading is stated three times, for the tool, for ReliefGrey and for gdaldem, and the
    // three must be changed together. GDAL's -z is the tool's factor divided by 100, since heights
    // are stored in hundredths: --z-factor 3 becomes -z 0.03, and 0.5 becomes 0.005. Azimuth 315
    // and altitude 45 are the defaults on both sides, so some cases leave them out.
    struct Case {
        std::string map;
        std::vector<std::string> ours;
        ReliefOptions options; // the same as the tool's options
        std::string gdal;
    } cases[] = {
        {hills, {}, Shading(), "-z 0.01"},
        {hills,
         {"--azimuth", "60", "--altitude", "20", "--z-factor", "3"},
         Shading(60, 20, 3),
         "-z 0.03 -az 60 -alt 20"},
        {hills,
         {"--multidirectional", "--altitude", "35", "--z-factor", "0.5"},
         Shading(315, 35, 0.5, true),
         "-z 0.005 -alt 35 -multidirectional"},
        {extreme, {}, Shading(), "-z 0.01"},
        {extreme,
         {"--z-factor", "0.001", "--azimuth", "200.5"},
         Shading(200.5, 45, 0.001),
         "-z 0.00001 -az 200.5"},
        {extreme,
         {"--multidirectional", "--z-factor", "0.01"},
         Shading(315, 45, 0.01, true),
         "-z 0.0001 -multidirectional"},
        {narrow, {"--azimuth", "0"}, Shading(0), "-z 0.01 -az 0"},
        {small, {"--altitude", "90"}, Shading(315, 90), "-z 0.01 -alt 90"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render", c.map, "ours.png", "--mode", "relief"};
        args.insert(args.end(), c.ours.begin(), c.ours.end());
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const QImage ours = LoadGrey(dir_.file("ours.png"));
        const QImage gis = gisHillshade(c.map, c.gdal);
        ASSERT_FALSE(gis.isNull()) << c.gdal;
        ASSERT_EQ(ours.size(), gis.size()) << c.gdal;
        // The position counts pixels row by row: on the map 40 cells wide, 85 means row 2, column
        // 5.
        int worst = 0, where = 0;
        for (int row = 0; row < ours.height(); ++row)
            for (int col = 0; col < ours.width(); ++col) {
                const int d = std::abs(qGray(ours.pixel(col, row)) - qGray(gis.pixel(col, row)));
                if (d > worst) {
                    worst = d;
                    where = row * ours.width() + col;
                }
            }
        EXPECT_LE(worst, 1) << c.map << " " << c.gdal << " at pixel " << where;

        const CellGrid read = *ReadElevdump(ReadFileText(c.map).text).grid;
        // One byte per cell with no gap between rows, as the last argument of ReliefGrey, the
        // width of the map, says. Row 0 is the northernmost, like row 0 of GDAL's picture.
        std::vector<uint8_t> here(read.size());
        ReliefGrey(read, read.bounds(), c.options, here.data(), read.width());
        ASSERT_EQ(gis.width(), read.width());
        // The position needs no reset: it is printed only when the difference exceeds 1, and by
        // then this loop has set it.
        worst = 0;
        for (int row = 0; row < gis.height(); ++row)
            for (int col = 0; col < gis.width(); ++col) {
                const int d =
                    std::abs(here[size_t(row * read.width() + col)] - qGray(gis.pixel(col, row)));
                if (d > worst) {
                    worst = d;
                    where = row * gis.width() + col;
                }
            }
        EXPECT_LE(worst, 1) << "here: " << c.map << " " << c.gdal << " at pixel " << where;
    }
}

// Two cells in three are moved onto a sloping plane, so that contour lines run across it; the
// others keep their extreme heights as spikes. Cell (0, 100) gets 100 * 17 = 1700, while (1, 101)
// stays as it was because its sum 102 is divisible by 3.
TEST_F(RenderRelief, EveryModeWithReliefAndContoursIsTheCoresPicture) {
    CellGrid g = ExtremeMap(GridBounds{-30, 29, 100, 139}, 8);
    for (int32_t y = g.minY(); y <= g.maxY(); ++y)
        for (int32_t x = g.minX(); x <= g.maxX(); ++x)
            if ((x + y) % 3 != 0)
                g.at(x, y).height = x * 130 + y * 17;
    const std::string map = writeMap("map.txt", g);
    const CellGrid read = *ReadElevdump(ReadFileText(map).text).grid;
    // These fields repeat the options of the first two cases below; those not set keep their
    // defaults, as on the command line.
    ReliefOptions both;
    both.shade = true;
    both.azimuth = 100;
    both.zFactor = 2;
    both.contourInterval = 4;
    struct Case {
        std::vector<std::string> options;
        MapMode mode;
        ReliefOptions relief;
    } cases[] = {
        {{"--mode", "gray", "--relief", "--azimuth", "100", "--z-factor", "2", "--contours", "4"},
         MapMode::GrayHeight,
         both},
        {{"--relief", "--contours=4", "--z-factor=2", "--azimuth=100", "--zero", "10"},
         MapMode::ColourHeight,
         both},
        {{"--mode", "texture", "--contours", "4"},
         MapMode::Texture,
         [] {
             // Lines alone: without --relief the contours are drawn over unshaded texture colours.
             ReliefOptions lines;
             lines.contourInterval = 4;
             return lines;
         }()},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"render", map, "out.png"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const ToolRun r = run(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // This stands for the --zero 10 of the one colour case, a hundred times finer. A further
        // colour case with another zero height would need a field of its own in the table.
        const int32_t zero = c.mode == MapMode::ColourHeight ? 1000 : 0;
        // The comparison is exact, without the tolerance used against GDAL, since ColourGrid is
        // the reference here and no second method of shading is involved.
        std::vector<uint32_t> want(read.size());
        ColourGrid(read, c.mode, zero, c.relief, want.data(), read.width());
        const QImage img = QImage(QString::fromStdString(dir_.file("out.png")))
                               .convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(img.width(), read.width());
        int wrong = 0;
        for (int row = 0; row < img.height(); ++row)
            for (int col = 0; col < img.width(); ++col)
                if (uint32_t(img.pixel(col, row)) != want[size_t(row * read.width() + col)])
                    ++wrong;
        EXPECT_EQ(wrong, 0) << c.options[0];
    }
    // Relief mode with lines: the shade with the lines over it, in one channel of grey.
    ASSERT_EQ(run({"render", map, "grey.png", "--mode", "relief", "--contours", "4"}).exitCode, 0);
    // Loaded without LoadGrey on purpose: its conversion would make any picture Grayscale8, and
    // the check on the file's format would always pass.
    const QImage grey(QString::fromStdString(dir_.file("grey.png")));
    EXPECT_EQ(grey.format(), QImage::Format_Grayscale8);
    std::vector<uint8_t> want(read.size());
    // Azimuth, altitude and height factor stay at their defaults because the command above does
    // not name them.
    ReliefOptions shadeAndLines;
    shadeAndLines.shade = true;
    shadeAndLines.contourInterval = 4;
    ReliefGrey(read, read.bounds(), shadeAndLines, want.data(), read.width());
    int wrong = 0;
    for (int row = 0; row < grey.height(); ++row)
        for (int col = 0; col < grey.width(); ++col)
            wrong += qGray(grey.pixel(col, row)) != want[size_t(row * read.width() + col)];
    EXPECT_EQ(wrong, 0);
}

TEST_F(RenderRelief, BadReliefOptionsAreUsageErrorsAndWriteNoImage) {
    // The map is valid, so a refusal can come only from the options.
    ASSERT_EQ(run({"generate", "map.txt", "--pages-x", "1", "--pages-y", "1"}).exitCode, 0);
    // The numbers lie just beyond their limits or are no finite number, such as nan and 1e999.
    // Switches like --relief take no value and may not be repeated. Settings of the light need
    // shading to be on, through --relief or --mode relief, and a light from several directions
    // excludes an azimuth.
    const std::vector<std::vector<std::string>> cases = {
        {"--mode", "shade"},
        {"--relief", "--azimuth", "361"},
        {"--relief", "--azimuth", "-1"},
        {"--relief", "--azimuth", "nan"},
        {"--relief", "--azimuth", "1e999"},
        {"--relief", "--altitude", "91"},
        {"--relief", "--altitude", "x"},
        {"--relief", "--z-factor", "0"},
        {"--relief", "--z-factor", "-2"},
        {"--relief", "--z-factor", ""},
        {"--relief=1"},
        {"--relief=0"},
        {"--relief", "--relief"},
        {"--azimuth", "30"},                      // without shading
        {"--mode", "gray", "--multidirectional"}, // without shading
        {"--mode", "relief", "--multidirectional", "--azimuth", "30"},
        {"--contours", "0"},
        {"--contours", "1.5"},
        {"--contours", "1000001"},
        {"--mode", "relief", "--contours"},
    };
    for (const auto& options : cases) {
        std::vector<std::string> args = {"render", "map.txt", "bad.png"};
        args.insert(args.end(), options.begin(), options.end());
        const ToolRun r = run(args);
        // The options are joined into one text so that a failure tells which combination was let
        // through.
        std::string shown;
        for (const auto& o : options)
            shown += o + " ";
        EXPECT_TRUE(IsUsageError(r)) << shown << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "bad.png")) << shown;
    }
    // Only fragments of the help are looked for, so its layout may change as long as each option
    // stays named.
    const ToolRun help = run({"--help"});
    for (const char* word :
         {"--mode gray|color|texture|relief", "--relief", "--azimuth DEG", "--altitude DEG",
          "--z-factor Z", "--multidirectional", "--contours INTERVAL", "index line"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
}

} // namespace
} // namespace elev::clitest
