// The PNGs the tool writes, on one thread and on every core, as four other readers see them:
// libpng, GDAL, PIL and ImageMagick must all find exactly the samples of the map's layer or
// the editor's colours of its cells, on maps from a single cell to several bands of rows and
// at the corners of the 32-bit coordinates.

#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/fragment_reader.h"
#include "formats/fragment_writer.h"
#include "formats/heightmap.h"
#include "formats/png_image.h"
#include "formats/text_file.h"
#include "render/cell_colour.h"
#include "tool_runner.h"

#include <climits>
#include <cstdlib>
#include <gtest/gtest.h>
#include <png.h>

namespace elev::clitest {
namespace {

// The count n runs over the cells row by row and drives the noise, the rotations and the holes.
// Runs of 40 cells take turns: n from 0 to 39 is noisy, 40 to 119 is smooth, 120 to 159 is noisy
// again. The loops count in 64 bits because a 32-bit counter would overflow when stepping past
// INT32_MAX.
CellGrid PatternedMap(const GridBounds& bounds) {
    CellGrid g(bounds);
    uint32_t n = 0;
    for (int64_t y = bounds.minY; y <= bounds.maxY; ++y)
        for (int64_t x = bounds.minX; x <= bounds.maxX; ++x, ++n) {
            Cell& c = g.at(int32_t(x), int32_t(y));
            // The product scatters successive counts over 32 bits, and unsigned arithmetic may
            // wrap. Its top 15 bits less 32768 give noise from -32768 to -1, while the slopes stay
            // between -28999 and 10999, so every height fits in 16 signed bits.
            const uint32_t h = n * 2654435761u;
            // Smooth slopes with noisy patches, so that rows take different filters.
            c.height = (n / 40) % 3 == 0 ? int32_t(h >> 17) - 32768
                                         : int32_t((x + 3 * y) % 20000) - 9000;
            // Blocks of 8 x 8 cells share a texture. At negative coordinates the sum is negative;
            // the cast to unsigned before the remainder keeps the result within 0 to 59, where a
            // signed remainder could be negative.
            c.texture = uint8_t(uint64_t((x >> 3) + (y >> 3)) % 60);
            c.rotation = uint8_t(n % 4);
            // Cells 5, 102, 199 and so on are holes, so the fragment of 5 x 3 cells has exactly
            // one, at (0, 1).
            c.hole = n % 97 == 5;
            if (c.hole)
                c.texture = c.rotation = 0;
        }
    return g;
}

// The samples of a picture as its rows hold them: 16 bits high byte first.
std::string RowBytes(const GrayPicture& p) {
    // Sample 0x1234 becomes the bytes 0x12, 0x34. At 8 bits only the low byte is kept, one byte
    // for each sample.
    std::string out;
    for (uint16_t s : p.samples) {
        if (p.bitDepth == 16)
            out.push_back(char(s >> 8));
        out.push_back(char(s));
    }
    return out;
}

// Expected bytes of a render, worked out cell by cell. The picture starts at the north-west, which
// is the greatest x and the greatest y, so both loops run downwards; in 64 bits they can step
// below INT32_MIN and stop. The zero height is 0 because no render compared here passes --zero.
std::string RgbBytes(const CellGrid& g, MapMode mode) {
    std::string out;
    for (int64_t y = g.maxY(); y >= g.minY(); --y)
        for (int64_t x = g.maxX(); x >= g.minX(); --x) {
            const uint32_t argb = PackArgb(CellColour(g.at(int32_t(x), int32_t(y)), mode, 0));
            // Red, green and blue in that order; the top byte is dropped, so 0xFF102030 gives
            // 0x10, 0x20, 0x30.
            for (int shift : {16, 8, 0})
                out.push_back(char(argb >> shift));
        }
    return out;
}

// libpng, asked for the file's own samples.
std::string ReadWithLibpng(const std::string& file, bool rgb, bool sixteen) {
    // A failed read returns libpng's message in place of the samples, so the caller's comparison
    // fails without a separate error path. The structure must be zeroed and carry the version
    // before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return "libpng: " + std::string(image.message);
    // Reading the header fills in the file's own format, so the wanted one is set only afterwards,
    // yet before PNG_IMAGE_SIZE, which depends on it. The linear flag asks for two bytes per
    // component.
    image.format = (rgb ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY) | (sixteen ? PNG_FORMAT_FLAG_LINEAR : 0);
    std::string buffer(PNG_IMAGE_SIZE(image), '\0');
    // A row stride of 0 means rows without padding, which is how RowBytes and RgbBytes lay them
    // out.
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr))
        return "libpng: " + std::string(image.message);
    if (sixteen) // the machine's order, here low byte first
        for (size_t i = 0; i + 1 < buffer.size(); i += 2)
            std::swap(buffer[i], buffer[i + 1]);
    return buffer;
}

// Turns low byte first into high byte first and back again. An odd last byte stays where it is.
std::string SwapPairs(std::string s) {
    for (size_t i = 0; i + 1 < s.size(); i += 2)
        std::swap(s[i], s[i + 1]);
    return s;
}

// The tool and the shell commands both work in dir_, so a name such as out.png means the same file
// to each of them and to the checks.
class PngReaders : public ::testing::Test {
  protected:
    ToolRun run(const std::vector<std::string>& args) { return RunTool(args, dir_.path()); }
    // True only if the folder could be entered and the command ended with status 0; for a pipeline
    // the last command's status counts. The path stands in single quotes and so must hold none
    // itself.
    bool shell(const std::string& command) {
        return std::system(("cd '" + dir_.path().string() + "' && " + command).c_str()) == 0;
    }
    TempFolder dir_;
};

// With rgb set, mode picks the expected colours and layer is not looked at; without it, layer and
// sixteen pick the expected samples and mode is not looked at. The unused field still needs some
// value in the table.
struct Picture {
    std::vector<std::string> args; // after "FILE OUT"
    std::string command;           // export or render
    bool rgb;
    bool sixteen;
    MapLayer layer;
    MapMode mode;
};

TEST_F(PngReaders, EveryReaderFindsTheMapsSamplesOnOneAndOnEveryThread) {
    // A missing reader fails the test but does not end it, so the readers that are installed still
    // check every file.
    const bool gdal = shell("gdal_translate --version >/dev/null 2>&1");
    const bool pil = shell("/usr/bin/python3 -c 'import PIL' >/dev/null 2>&1");
    const bool magick = shell("convert -version 2>/dev/null | grep -q ImageMagick");
    if (!gdal || !pil || !magick)
        ADD_FAILURE() << "GDAL (gdal-bin), PIL (python3-pil) and ImageMagick are all needed";
    // PIL's view of each file: raw samples, 16 bits high byte first.
    WriteBytes(dir_.file("pil.py"),
               "import sys, struct\n"
               "from PIL import Image\n"
               "im = Image.open(sys.argv[1])\n"
               "if im.mode in ('I', 'I;16', 'I;16B'):\n"
               "    d = list(im.getdata())\n"
               "    data = struct.pack('>%dH' % len(d), *d)\n"
               "else:\n"
               "    data = im.tobytes()\n"
               "open(sys.argv[2], 'wb').write(data)\n");

    // The options of a row and its expected fields must describe the same picture: export without
    // options writes heights in 16 bits, and --format png8 writes the same layer in 8.
    const Picture pictures[] = {
        {{}, "export", false, true, MapLayer::Height, MapMode::GrayHeight},
        {{"--format", "png8"}, "export", false, false, MapLayer::Height, MapMode::GrayHeight},
        {{"--layer", "texture"}, "export", false, false, MapLayer::Texture, MapMode::GrayHeight},
        {{"--layer", "hole"}, "export", false, false, MapLayer::Hole, MapMode::GrayHeight},
        {{"--mode", "gray"}, "render", true, false, MapLayer::Height, MapMode::GrayHeight},
        {{"--mode", "color"}, "render", true, false, MapLayer::Height, MapMode::ColourHeight},
        {{"--mode", "texture"}, "render", true, false, MapLayer::Height, MapMode::Texture},
    };
    // Maps are whole pages; fragments give the smallest pictures.
    const struct {
        // The order is least x, greatest x, least y, greatest y: {0, 4, 0, 2} is 5 cells wide and
        // 3 high.
        GridBounds bounds;
        bool fragment;
    } maps[] = {
        {{0, 0, 0, 0}, true},
        {{0, 4, 0, 2}, true},
        {{INT32_MAX - 127, INT32_MAX, INT32_MAX - 127, INT32_MAX}, false},
        {{INT32_MIN, INT32_MIN + 255, INT32_MAX - 127, INT32_MAX}, false},
        {{INT32_MIN, INT32_MIN + 127, INT32_MIN, INT32_MIN + 127}, false},
        {{INT32_MAX - 127, INT32_MAX, INT32_MIN, INT32_MIN + 255}, false},
        {{-128, 127, -1536, 1535}, false}, // rows enough for several bands in every picture
    };
    for (const auto& m : maps) {
        const CellGrid made = PatternedMap(m.bounds);
        WriteBytes(dir_.file("map.txt"), m.fragment ? WriteFragment(made) : WriteElevdump(made));
        // The cells as the file carries them.
        const std::string text = ReadFileText(dir_.file("map.txt")).text;
        const CellGrid map = m.fragment ? *ReadFragment(text).block : *ReadElevdump(text).grid;
        const GridBounds& bounds = m.bounds;
        for (const Picture& p : pictures) {
            const std::string name = p.command + (p.args.empty() ? "" : p.args.back());
            SCOPED_TRACE(name + " of " + std::to_string(map.width()) + " x " +
                         std::to_string(map.height()) + " cells at " +
                         std::to_string(bounds.minX) + ", " + std::to_string(bounds.minY));
            const std::string want =
                p.rgb ? RgbBytes(map, p.mode)
                      : RowBytes(PictureOfLayer(map, p.layer, HeightRange{}, p.sixteen ? 16 : 8)
                                     .picture);
            std::string files[2];
            // The first run is held to one thread and the second takes the tool's default. Both
            // write out.png, so the file left for the outside readers is that of the second run.
            for (int t = 0; t < 2; ++t) {
                std::vector<std::string> args = {p.command, "map.txt", "out.png"};
                args.insert(args.end(), p.args.begin(), p.args.end());
                if (t == 0)
                    args.insert(args.end(), {"--threads", "1"});
                const ToolRun r = run(args);
                ASSERT_EQ(r.exitCode, 0) << r.err;
                files[t] = ReadBytes(dir_.file("out.png"));
            }
            EXPECT_EQ(files[0], files[1]) << "the file depends on the number of threads";
            EXPECT_TRUE(ReadWithLibpng(files[1], p.rgb, p.sixteen) == want) << "libpng";

            if (gdal) {
                // BIP keeps the three colours of a pixel together, as RgbBytes does; other
                // interleavings would separate them.
                ASSERT_TRUE(shell("gdal_translate -q -of ENVI -co INTERLEAVE=BIP out.png "
                                  "gdal.raw"));
                std::string got = ReadBytes(dir_.file("gdal.raw"));
                // GDAL's raw writer makes a file of one byte two bytes long.
                if (want.size() == 1 && got.size() == 2)
                    got.resize(1);
                // The raw file holds 16-bit samples in the machine's order, low byte first here,
                // while the expected bytes have the high byte first.
                EXPECT_TRUE((p.sixteen ? SwapPairs(got) : got) == want) << "GDAL";
                // No larger than GDAL's own PNG of the same samples, give or take 2 %.
                if (map.size() > 100000) {
                    // Only the map of 256 x 3072 = 786432 cells gets here; the next largest has
                    // 32768. If GDAL's file has 500000 bytes, ours may have up to 510000.
                    ASSERT_TRUE(shell("gdal_translate -q -of PNG out.png gdal.png"));
                    const size_t theirs = ReadBytes(dir_.file("gdal.png")).size();
                    EXPECT_LE(double(files[1].size()), 1.02 * double(theirs))
                        << "GDAL's file has " << theirs << " bytes";
                }
            }
            if (pil) {
                ASSERT_TRUE(shell("/usr/bin/python3 pil.py out.png pil.raw"));
                EXPECT_TRUE(ReadBytes(dir_.file("pil.raw")) == want) << "PIL";
            }
            if (magick) {
                // MSB makes convert write 16-bit samples high byte first, so its output needs no
                // swapping.
                ASSERT_TRUE(shell(std::string("convert out.png -depth ") +
                                  (p.sixteen ? "16" : "8") + " -endian MSB " +
                                  (p.rgb ? "rgb" : "gray") + ":magick.raw"));
                EXPECT_TRUE(ReadBytes(dir_.file("magick.raw")) == want) << "ImageMagick";
            }
        }
    }
}

// The limits are tried from both sides: 0 and 1025 are usage errors and leave no image, while 1
// and 1024 are accepted. The option is also taken by info and resave, and in the form with an
// equals sign.
TEST_F(PngReaders, ThreadsMustBeAWholeNumberOfOneOrMore) {
    WriteBytes(dir_.file("map.txt"), WriteElevdump(PatternedMap({0, 127, 0, 127})));
    for (const std::string bad : {"0", "-1", "1025", "two", "1.5", ""}) {
        const ToolRun r = run({"render", "map.txt", "bad.png", "--threads", bad});
        EXPECT_TRUE(IsUsageError(r)) << bad << ": " << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "bad.png"));
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", "map.txt", "--threads", "2"},
          {"export", "map.txt", "h.png", "--threads=1024"},
          {"resave", "map.txt", "again.txt", "--threads", "1"}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << args[0] << ": " << r.err;
    }
    // This relies on the resave in the loop above: a map written by WriteElevdump must come back
    // byte for byte.
    EXPECT_EQ(ReadBytes(dir_.file("again.txt")), ReadBytes(dir_.file("map.txt")));
}

} // namespace
} // namespace elev::clitest
