// What import reads of its pictures and how it refuses them: no more of an input than the
// size given needs, every picture's size from its header before any is decoded, layers at
// their stored values, no transparency; and the messages that name the real fault, here and
// in cell and resave.

#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/text_file.h"
#include "support/png_fixture.h"
#include "tool_runner.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace elev::clitest {
namespace {

// An 8-bit gray picture of w x h pixels, all of one value.
std::string FlatPng(int w, int h, uint16_t value, int bitDepth = 8) {
    PngFixture f{w, h, bitDepth, 0};
    f.samples.assign(size_t(w) * size_t(h), value);
    return MakePng(f);
}

class PictureIntake : public ::testing::Test {
  protected:
    ToolRun run(const std::vector<std::string>& args) { return RunTool(args, dir_.path()); }
    // Runs the tool behind a shell pipeline, ended after 20 s if it does not end itself;
    // what it wrote to standard error, and its exit status (124 when it was ended).
    std::pair<int, std::string> pipeline(const std::string& feed, const std::string& args) {
        const std::string err = dir_.file("pipeline.err");
        const std::string command = "cd '" + dir_.path().string() + "' && " + feed +
                                    " | timeout 20 '" + ELEVDUMP_TOOL + "' " + args + " 2>'" + err +
                                    "'";
        const int status = std::system(("bash -c \"set -o pipefail; " + command + "\"").c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(err)};
    }
    void write(const std::string& name, const std::string& bytes) {
        WriteBytes(dir_.file(name), bytes);
    }
    bool made(const std::string& name) { return std::filesystem::exists(dir_.path() / name); }
    TempFolder dir_;
};

TEST_F(PictureIntake, EndlessInputsAreRefusedAfterTheBytesThatShowTheFault) {
    struct Case {
        std::string feed, args, err;
    } cases[] = {
        {"yes", "import - o.txt",
         "elevdump: standard input: not a PNG file (a raw heightmap needs --size WxH)\n"},
        {"cat /dev/zero", "import - o.txt --size 16x16",
         "elevdump: standard input: more than 512 bytes are not 16 x 16 16-bit samples "
         "(512 bytes)\n"},
        {"true", "import /dev/zero o.txt --size 16x16",
         "elevdump: /dev/zero: more than 512 bytes are not 16 x 16 16-bit samples (512 bytes)\n"},
        {"head -c 600 /dev/zero", "import - o.txt --size 16x16",
         "elevdump: standard input: more than 512 bytes are not 16 x 16 16-bit samples "
         "(512 bytes)\n"},
        {"head -c 100 /dev/zero", "import - o.txt --size 16x16",
         "elevdump: standard input: 100 bytes are not 16 x 16 16-bit samples (512 bytes)\n"},
    };
    for (const Case& c : cases) {
        const auto [status, err] = pipeline(c.feed, c.args);
        // The feed ends with a broken pipe once the tool has gone: only its own status counts.
        EXPECT_NE(status, 124) << c.args << " did not end";
        EXPECT_EQ(err, c.err) << c.feed << " | " << c.args;
        EXPECT_FALSE(made("o.txt"));
    }
    // Exactly the bytes the size needs are taken.
    const auto [status, err] = pipeline("head -c 512 /dev/zero", "import - o.txt --size 16x16");
    EXPECT_EQ(status, 0) << err;
}

TEST_F(PictureIntake, EveryPictureSizeIsComparedFromItsHeaderBeforeAnyIsDecoded) {
    write("h.png", FlatPng(16, 16, 100));
    // 16384 x 16384 16-bit in its header, the data of one small row.
    write("liar.png", WithHeaderSize(FlatPng(4, 1, 0, 16), 16384, 16384));
    write("big.png", FlatPng(40, 30, 2));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"import", "h.png", "x.txt", "--texture", "liar.png"},
         "elevdump: liar.png: the texture picture is 16384 x 16384, the heights 16 x 16\n"},
        {{"import", "h.png", "x.txt", "--hole", "big.png"},
         "elevdump: big.png: the hole picture is 40 x 30, the heights 16 x 16\n"},
        {{"import", "liar.png", "x.txt", "--rotation", "h.png"},
         "elevdump: h.png: the rotation picture is 16 x 16, the heights 16384 x 16384\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(made("x.txt"));
    }
    // Alone, the lying picture is refused for the data it lacks.
    const ToolRun alone = run({"import", "liar.png", "x.txt"});
    EXPECT_EQ(alone.exitCode, 1);
    EXPECT_NE(alone.err.find("liar.png: "), std::string::npos) << alone.err;
    EXPECT_FALSE(made("x.txt"));
}

TEST_F(PictureIntake, LayersOfFewBitsAreTakenAtTheirStoredValues) {
    write("h.png", FlatPng(4, 2, 128));
    PngFixture rotations{4, 2, 2, 0, {0, 1, 2, 3, 3, 2, 1, 0}};
    PngFixture textures{4, 2, 4, 0, {0, 5, 9, 15, 1, 2, 3, 4}};
    PngFixture holes{4, 2, 1, 0, {0, 0, 0, 0, 0, 1, 0, 0}};
    write("r.png", MakePng(rotations));
    write("t.png", MakePng(textures));
    write("o.png", MakePng(holes));
    const ToolRun r = run({"import", "h.png", "m.txt", "--west", "3", "--north", "1", "--rotation",
                           "r.png", "--texture", "t.png", "--hole", "o.png"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto read = ReadElevdump(ReadFileText(dir_.file("m.txt")).text);
    ASSERT_TRUE(read.grid) << read.error;
    // The top-left sample is cell (3, 1); a row runs west to east, x falling.
    for (int i = 0; i < 8; ++i) {
        const Cell& c = read.grid->at(3 - i % 4, 1 - i / 4);
        if (holes.samples[size_t(i)] != 0) {
            EXPECT_TRUE(c.hole) << i;
            continue;
        }
        EXPECT_EQ(c.rotation, rotations.samples[size_t(i)]) << i;
        EXPECT_EQ(c.texture, textures.samples[size_t(i)]) << i;
        EXPECT_EQ(c.height, 128 * 257 - 32768) << i;
    }
    // A 2-bit picture of heights spans the whole range: 0 is the lowest, 3 the highest.
    write("h2.png", MakePng(PngFixture{2, 2, 2, 0, {0, 1, 2, 3}}));
    ASSERT_EQ(run({"import", "h2.png", "m2.txt", "--west", "1", "--north", "1"}).exitCode, 0);
    const auto read2 = ReadElevdump(ReadFileText(dir_.file("m2.txt")).text);
    ASSERT_TRUE(read2.grid) << read2.error;
    EXPECT_EQ(read2.grid->at(1, 1).height, -32768);
    EXPECT_EQ(read2.grid->at(0, 1).height, 21845 - 32768);
    EXPECT_EQ(read2.grid->at(0, 0).height, 32767);
}

TEST_F(PictureIntake, MessagesNameTheRealFault) {
    write("h.png", FlatPng(16, 16, 100));
    write("t.raw", std::string(512, '\0'));
    write("h.raw", std::string(512, '\0'));
    write("opaque.png", MakePng(PngFixture{16, 16, 8, 4, std::vector<uint16_t>(512, 255)}));
    PngFixture holed{16, 16, 8, 4, std::vector<uint16_t>(512, 255)};
    holed.samples[2 * (16 * 3 + 5) + 1] = 0; // column 5, row 3 clear
    write("holed.png", MakePng(holed));
    WriteBytes(dir_.file("map.txt"), WriteElevdump(CellGrid(GridBounds{0, 3, 0, 3})));
    std::filesystem::create_directory(dir_.path() / "dir");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    } cases[] = {
        {{"import", "h.raw", "x.txt", "--size", "16x16", "--texture", "t.raw"},
         1,
         "elevdump: t.raw: not a PNG file (the texture, rotation and hole layers are read from "
         "PNG files only)\n"},
        {{"import", "h.raw", "x.txt", "--size", "16384x16385"},
         1,
         "elevdump: h.raw: 16384 x 16385 samples are more cells than a map may have "
         "(268435456)\n"},
        {{"import", "h.png", "x.txt", "--hole", "holed.png"},
         1,
         "elevdump: holed.png: the pixel at column 5, row 3 is not opaque; only pictures "
         "without transparency are read\n"},
        {{"import", "holed.png", "x.txt"},
         1,
         "elevdump: holed.png: the pixel at column 5, row 3 is not opaque; only pictures "
         "without transparency are read\n"},
        {{"cell", "map.txt", "99999999999", "0"},
         2,
         "elevdump: cell: X and Y are out of range: cells run from -2147483648 to 2147483647\n"
         "Try 'elevdump --help'.\n"},
        {{"cut", "map.txt", "x.txt", "0", "-99999999999", "1", "1"},
         2,
         "elevdump: cut: X0 and Y0 are out of range: cells run from -2147483648 to 2147483647\n"
         "Try 'elevdump --help'.\n"},
        {{"import", "h.png", "x.txt", "--north", "2147483648"},
         2,
         "elevdump: import: --north is out of range: cells run from -2147483648 to 2147483647\n"
         "Try 'elevdump --help'.\n"},
        {{"resave", "map.txt", ""}, 1, "elevdump: : an empty name names no file\n"},
        {{"resave", "map.txt", "dir/"},
         1,
         "elevdump: dir/: the name ends in '/', so it names a folder, not a file\n"},
        {{"resave", "map.txt", "."}, 1, "elevdump: .: '.' names a folder, not a file\n"},
        {{"resave", "map.txt", "dir/.."}, 1, "elevdump: dir/..: '..' names a folder, not a file\n"},
        {{"resave", "map.txt", "dir"}, 1, "elevdump: dir: Is a directory\n"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_FALSE(made("x.txt"));
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path() / "dir"));
    // An alpha channel whose every pixel is opaque is no reason to refuse.
    const ToolRun opaque = run({"import", "opaque.png", "x.txt"});
    EXPECT_EQ(opaque.exitCode, 0) << opaque.err;
}

} // namespace
} // namespace elev::clitest
