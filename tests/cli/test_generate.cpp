/*
 * Runs the tool's generate command in a temporary folder and judges it by exit code, messages and
 * the file it leaves. The file is looked at in three ways: as raw bytes, through the tool's own
 * info and resave commands, and as a grid parsed by the fixture's read. gtest builds the fixture
 * anew for each test, so no map carries over from one test to another.
 */
#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/text_file.h"
#include "tool_runner.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace elev::clitest {
namespace {

class Generate : public ::testing::Test {
  protected:
    ToolRun run(const std::vector<std::string>& args) { return RunTool(args, dir_.path()); }
    // A file that does not parse is recorded as a failure with the reader's message, and a default
    // grid is returned in place of the missing one.
    CellGrid read(const std::string& name) {
        const auto text = ReadFileText(dir_.file(name));
        auto r = ReadElevdump(text.text);
        EXPECT_TRUE(r.grid) << r.error;
        return r.grid ? *r.grid : CellGrid{};
    }
    TempFolder dir_;
};

TEST_F(Generate, DefaultIsThreeByTwoPagesAroundPageZero) {
    const ToolRun r = run({"generate", "map.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // A page is 128 cells wide and page zero covers -64..63. Three pages in x add one on each
    // side, giving -192..191; the second page in y goes to the low side, giving -192..63.
    EXPECT_EQ(run({"info", "map.txt"}).out, " N 63    W 191    E -192    S -192\n");
    const std::string text = ReadBytes(dir_.file("map.txt"));
    EXPECT_EQ(text.rfind("elevdump version 1\r\n", 0), 0u);
    // 256 block lines per page, each ending in CR LF.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + 6 * 256);
    // One header line and six pages make 1537 line ends, and as many CRs as LFs are expected.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 1 + 6 * 256);
}

TEST_F(Generate, PageCountsSetTheBounds) {
    ASSERT_EQ(run({"generate", "one.txt", "--pages-x", "1", "--pages-y", "1"}).exitCode, 0);
    EXPECT_EQ(run({"info", "one.txt"}).out, " N 63    W 63    E -64    S -64\n");
    ASSERT_EQ(run({"generate", "wide.txt", "--pages-x=4", "--pages-y=3"}).exitCode, 0);
    // With an even count the odd page out is again on the low side: four pages in x run from -320
    // to 191.
    EXPECT_EQ(run({"info", "wide.txt"}).out, " N 191    W 191    E -320    S -192\n");
}

TEST_F(Generate, TheSameSeedGivesTheSameMapAndAnotherSeedAnother) {
    ASSERT_EQ(run({"generate", "a.txt", "--seed", "7"}).exitCode, 0);
    ASSERT_EQ(run({"generate", "b.txt", "--seed", "7"}).exitCode, 0);
    ASSERT_EQ(run({"generate", "c.txt", "--seed", "8"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_.file("a.txt")), ReadBytes(dir_.file("b.txt")));
    EXPECT_NE(ReadBytes(dir_.file("a.txt")), ReadBytes(dir_.file("c.txt")));
}

TEST_F(Generate, TheMapHasHillsAValleyBelowZeroHolesAndVariedTextures) {
    // The last seed is the largest that fits 32 bits; one more is refused in
    // BadOptionsAreUsageErrors.
    for (const char* seed : {"1", "2", "4294967295"}) {
        ASSERT_EQ(run({"generate", "map.txt", "--seed", seed}).exitCode, 0);
        const CellGrid map = read("map.txt");
        int holes = 0, belowZero = 0, high = 0;
        bool textureUsed[64] = {}, rotationUsed[4] = {};
        for (size_t i = 0; i < map.size(); ++i) {
            const Cell& c = map.data()[i];
            holes += c.hole;
            belowZero += c.height < -2000;
            high += c.height > 12000;
            ASSERT_GE(c.height, -32768);
            ASSERT_LE(c.height, 32767);
            // Has to come before the texture is used as an index below: a failed ASSERT leaves the
            // test.
            ASSERT_LE(c.texture, 62);
            // Holes are left out so that their texture and rotation do not count as used.
            if (!c.hole) {
                textureUsed[c.texture] = true;
                rotationUsed[c.rotation] = true;
            }
        }
        EXPECT_GT(holes, 10) << seed;
        // The default map has 384 x 256 = 98304 cells, so the limit here and in the next two
        // checks is 1966, about 2%.
        EXPECT_LT(holes, int(map.size()) / 50) << seed;
        EXPECT_GT(belowZero, int(map.size()) / 50) << seed;
        EXPECT_GT(high, int(map.size()) / 50) << seed;
        EXPECT_GE(std::count(std::begin(textureUsed), std::end(textureUsed), true), 8) << seed;
        EXPECT_EQ(std::count(std::begin(rotationUsed), std::end(rotationUsed), true), 4) << seed;
    }
}

TEST_F(Generate, TheWrittenMapSurvivesAResaveUnchanged) {
    // No cell uses what the attribute code cannot carry (a textured hole, texture 62 with
    // rotation 3), so the editor's writer gives the very same text back.
    ASSERT_EQ(run({"generate", "map.txt", "--pages-x", "2", "--pages-y", "2"}).exitCode, 0);
    ASSERT_EQ(run({"resave", "map.txt", "again.txt"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_.file("map.txt")), ReadBytes(dir_.file("again.txt")));
}

TEST_F(Generate, BadOptionsAreUsageErrors) {
    // Values just outside the accepted ranges, a word in place of a number, and an option that
    // generate does not know.
    const std::vector<std::vector<std::string>> cases = {
        {"--pages-x", "0"}, {"--pages-y", "17"},      {"--pages-x", "two"},
        {"--seed", "-1"},   {"--seed", "4294967296"}, {"--size", "3"},
    };
    for (const auto& options : cases) {
        std::vector<std::string> args = {"generate", "map.txt"};
        args.insert(args.end(), options.begin(), options.end());
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 2) << options[0] << " " << options[1];
        // The cases share one folder, so the file must be absent after every one of them.
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "map.txt"));
    }
}

TEST_F(Generate, AnUnwritablePathGivesTheSaveFailureMessage) {
    const ToolRun r = run({"generate", "missing/map.txt"});
    // A failed save exits with 1, unlike the 2 of a usage error.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "elevdump: missing/map.txt: No such file or directory\n");
}

} // namespace
} // namespace elev::clitest
