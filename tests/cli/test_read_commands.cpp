/*
 * Runs the info and cell commands on small maps and fragments and compares exit status, output and
 * error text with what is expected. The fixture writes one map and one fragment into a temporary
 * folder before each test, and tests that need broken or oversized files add their own there. The
 * expected values follow from the text of those files, so a change to the fixture's lines must be
 * carried into the tests. Status 0 goes with an answer, 1 with a file or cell that cannot be
 * served, and 2 with arguments that are malformed.
 */
#include "tool_runner.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/resource.h>

namespace elev::clitest {
namespace {

// The editor's message on one line, after the path.
const std::string kNotElevdump =
    ": This is not an \"elevdump version 1\" "
    "and not an \"elevdump fragment for Kvor elevdump(3.6) editor.\" file.\n";
// Like the message above, these start at the colon: a test puts "elevdump: " and the path in front
// to get the whole line.
const std::string kNoSuchFile = ": No such file or directory\n";
const std::string kIsAFolder = ": Is a directory\n";

// Attribute list of a per-cell block: entry 9 (cell (x0 + 1, y0 + 1)) is 200, texture 8
// with rotation 3; the others are 0.
std::string PerCellAttributeBlock() {
    // The 64 and the 1 announce 64 attributes, one for each cell of the 8 x 8 block, and a single
    // height shared by them all. Entry 9 is 1 * 8 + 1, hence the cell one step along both axes,
    // and 200 is 8 + 3 * 64: texture 8, rotation 3.
    std::string line = "2 0 0 0 4 64 1";
    for (int n = 0; n < 64; ++n)
        line += n == 9 ? " 200" : " 0";
    return line + " -1234";
}

class ReadCommands : public ::testing::Test {
  protected:
    // Pages are 128 cells wide and page 0 starts at -64, so page 1 with offset 8 starts at 64 + 8
    // = 72 and page 2 at 192. The attribute 254 marks the hole block. The fragment's only line
    // describes cell (2, 3) with height -150, texture 7, rotation 2 and a hole.
    void SetUp() override {
        map_ = dir_.file("map.txt");
        // Textured block at -64..-57, a hole block at 72..79 x 56..63, and a per-cell block
        // at 192..199 x -64..-57; the cells in between were never written.
        WriteBytes(map_, CrLfLines({"elevdump version 1", "0 0 0 0 4 1 1 5 300",
                                    "1 0 8 120 4 1 1 254 0", PerCellAttributeBlock()}));
        fragment_ = dir_.file("frag.txt");
        WriteBytes(fragment_, CrLfLines({"elevdump fragment for Kvor elevdump(3.6) editor.",
                                         "2 3 -150 7 2 H"}));
    }

    ToolRun run(const std::vector<std::string>& args) { return RunTool(args, dir_.path()); }

    TempFolder dir_;
    std::string map_, fragment_;
};

// West is the greater x and north the greater y. For the whole map, W 199 is the last cell of the
// block that starts at 192, and N 63 the last of the hole block. The single map also has no line
// end after its last line and must still be read.
TEST_F(ReadCommands, InfoShowsTheBoundsOfAnElevdump) {
    const std::string single = dir_.file("single.txt");
    WriteBytes(single, "elevdump version 1\r\n0 0 0 0 4 1 1 5 300");
    const ToolRun r = run({"info", single});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, " N -57    W -57    E -64    S -64\n");
    EXPECT_EQ(r.err, "");

    const ToolRun whole = run({"info", map_});
    EXPECT_EQ(whole.exitCode, 0);
    EXPECT_EQ(whole.out, " N 63    W 199    E -64    S -64\n");
}

// The size reaches from cell 0 to the one cell listed, (2, 3), hence 3 x 4.
TEST_F(ReadCommands, InfoShowsTheSizeOfAFragment) {
    const ToolRun r = run({"info", fragment_});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "fragment 3x4\n");
}

// The header has to match exactly: a trailing blank, a capital letter or a lone line feed in place
// of CR LF is enough for refusal. Paths that cannot be read as a file get the system's message
// instead.
TEST_F(ReadCommands, FilesThatAreNotReadGiveTheEditorsMessageAndExitOne) {
    WriteBytes(dir_.file("blank.txt"), CrLfLines({"elevdump version 1 ", "0 0 0 0 4 1 1 5 300"}));
    WriteBytes(dir_.file("capital.txt"), CrLfLines({"Elevdump version 1"}));
    WriteBytes(dir_.file("empty.txt"), "");
    WriteBytes(dir_.file("lf.txt"), "elevdump version 1\n0 0 0 0 4 1 1 5 300\n");
    std::filesystem::create_directory(dir_.path() / "folder.txt");
    struct Case {
        std::string file, message;
    } cases[] = {
        {dir_.file("blank.txt"), kNotElevdump}, {dir_.file("capital.txt"), kNotElevdump},
        {dir_.file("empty.txt"), kNotElevdump}, {dir_.file("lf.txt"), kNotElevdump},
        {dir_.file("missing.txt"), kNoSuchFile}, {dir_.file("folder.txt"), kIsAFolder},
    };
    for (const auto& k : cases) {
        for (const char* command : {"info", "cell"}) {
            // The cell command gets valid coordinates, so that the file is what it fails on and
            // not its arguments.
            std::vector<std::string> args = {command, k.file};
            if (std::string(command) == "cell")
                args.insert(args.end(), {"0", "0"});
            const ToolRun r = run(args);
            EXPECT_EQ(r.exitCode, 1) << k.file;
            EXPECT_EQ(r.out, "") << k.file;
            EXPECT_EQ(r.err, "elevdump: " + k.file + k.message) << k.file;
        }
    }
}

// The tool runs with 1 GiB of address space; a map or a block of 16384 x 16384 cells needs
// 2 GiB. It is refused with a message and exit status 1 rather than ending in an abort.
TEST_F(ReadCommands, FileTooLargeForTheFreeMemoryIsRefusedWithAMessage) {
#if defined(__SANITIZE_ADDRESS__)
    // Compilers announce the sanitizer in two ways. The __has_feature call is nested in an #if of
    // its own because a compiler that lacks it could not parse the call within the outer
    // condition.
    GTEST_SKIP() << "the sanitizer's allocator does not throw when memory runs out";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizer's allocator does not throw when memory runs out";
#endif
#endif
    // The fifth number is half the side of the block: 4 gave 8 cells above, and 8192 gives 16384.
    // In the fragment, the single cell (16383, 16383) stretches the block to the same size.
    WriteBytes(dir_.file("big.txt"), CrLfLines({"elevdump version 1", "0 0 0 0 8192 1 1 5 300"}));
    WriteBytes(dir_.file("block.txt"), CrLfLines({"elevdump fragment for Kvor elevdump(3.6) "
                                                  "editor.",
                                                  "16383 16383 0 0 0"}));
    for (const char* file : {"big.txt", "block.txt"}) {
        rlimit old{};
        getrlimit(RLIMIT_AS, &old);
        rlimit cap = old;
        // Only the soft limit is lowered. It can be raised again afterwards, whereas an ordinary
        // process cannot raise a hard limit once lowered.
        cap.rlim_cur = rlim_t(1) << 30;
        // The limit is set on this process because a process started from it inherits the limit. A
        // limit that is already at or below 1 GiB is left as it is.
        const bool capped = (old.rlim_cur == RLIM_INFINITY || cap.rlim_cur < old.rlim_cur) &&
                            setrlimit(RLIMIT_AS, &cap) == 0;
        const ToolRun r = run({"info", dir_.file(file)});
        // The old limit comes back before any check, so that a failing expectation is reported
        // with the usual memory at hand.
        if (capped)
            setrlimit(RLIMIT_AS, &old);
        EXPECT_EQ(r.exitCode, 1) << file;
        EXPECT_EQ(r.out, "") << file;
        EXPECT_EQ(r.err, "elevdump: " + dir_.file(file) +
                             ": The file was not read: there is not enough free memory for it.\n")
            << file;
    }
}

// The three files are recognised by their headers but have faulty contents; short_map.txt, for
// one, announces 64 attributes and then lacks them. The lines end in CR LF, and no carriage return
// may reach the message.
TEST_F(ReadCommands, MalformedFilesReportTheReadersErrorWithoutCarriageReturns) {
    WriteBytes(dir_.file("bad_map.txt"), CrLfLines({"elevdump version 1", "0 0 x 0 4 1 1 5 300"}));
    WriteBytes(dir_.file("short_map.txt"),
               CrLfLines({"elevdump version 1", "0 0 0 0 4 64 1 5 300"}));
    WriteBytes(dir_.file("bad_frag.txt"),
               CrLfLines({"elevdump fragment for Kvor elevdump(3.6) editor.", "0 0 5 300 7 1"}));
    for (const char* name : {"bad_map.txt", "short_map.txt", "bad_frag.txt"}) {
        const ToolRun r = run({"info", dir_.file(name)});
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_FALSE(r.err.empty()) << name;
        EXPECT_EQ(r.err.find('\r'), std::string::npos) << name;
        EXPECT_EQ(r.err.back(), '\n') << name;
    }
}

// Opposite corners of the blocks are asked for, so a shift by one cell would show. Cell (193, -63)
// is entry 9 of the per-cell block, and its neighbour (192, -64) has the same height without the
// texture. A cell never written reads as zeros. The fragment's hole keeps texture 7 and rotation
// 2.
TEST_F(ReadCommands, CellPrintsHeightTextureRotationAndHole) {
    struct Case {
        std::string file, x, y, out;
    } cases[] = {
        {map_, "-64", "-64", "300 5 0 0\n"},   {map_, "-57", "-57", "300 5 0 0\n"},
        {map_, "72", "56", "0 0 0 1\n"},       {map_, "79", "63", "0 0 0 1\n"},
        {map_, "0", "0", "0 0 0 0\n"},         {map_, "193", "-63", "-1234 8 3 0\n"},
        {map_, "192", "-64", "-1234 0 0 0\n"}, {fragment_, "2", "3", "-150 7 2 1\n"},
        {fragment_, "0", "0", "0 0 0 0\n"},
    };
    for (const auto& k : cases) {
        const ToolRun r = run({"cell", k.file, k.x, k.y});
        EXPECT_EQ(r.exitCode, 0) << k.x << "," << k.y;
        EXPECT_EQ(r.out, k.out) << k.x << "," << k.y;
        EXPECT_EQ(r.err, "");
    }
}

// The map covers x from -64 to 199 and y from -64 to 63, and most cases lie one cell beyond an
// edge. The coordinates are well formed, so the status is 1 and not the 2 of a usage error.
TEST_F(ReadCommands, CellOutsideTheMapOrFragmentFails) {
    const std::pair<std::string, std::pair<std::string, std::string>> cases[] = {
        {map_, {"-65", "0"}},
        {map_, {"200", "0"}},
        {map_, {"0", "64"}},
        {map_, {"0", "-65"}},
        {fragment_, {"3", "0"}},
        {fragment_, {"0", "-1"}},
        {map_, {"2147483647", "-2147483648"}},
    };
    for (const auto& [file, xy] : cases) {
        const ToolRun r = run({"cell", file, xy.first, xy.second});
        EXPECT_EQ(r.exitCode, 1) << xy.first << "," << xy.second;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("outside"), std::string::npos) << r.err;
    }
}

// 2147483648 is one more than a signed 32-bit number holds. A leading plus sign and hexadecimal
// are refused too, although common conversion functions would take them.
TEST_F(ReadCommands, CellCoordinatesMustBeWholeNumbers) {
    for (const auto& [x, y] : std::vector<std::pair<std::string, std::string>>{{"a", "0"},
                                                                               {"0", ""},
                                                                               {"1.5", "0"},
                                                                               {"+1", "0"},
                                                                               {"0", "2147483648"},
                                                                               {"0x10", "0"}}) {
        const ToolRun r = run({"cell", map_, x, y});
        EXPECT_EQ(r.exitCode, 2) << x << "," << y;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(IsUsageError(r)) << r.err;
    }
}

} // namespace
} // namespace elev::clitest
