/*
 * Checks the commands that write files, mainly resave and cut, with exports to standard output
 * between them. The fixture saves one numbered map in a fresh folder, and the tests run the tool
 * on it there. Results are compared in two ways: read back into a CellGrid through ReadMap or
 * ReadBlock, and byte for byte against what WriteElevdump or WriteFragment gives for the expected
 * cells. Failure cases also check that no output appeared or that the old file is unchanged. The
 * tests on standard output hand the tool a plain file or a fifo as its output and then look at
 * what became of it.
 */
#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/fragment_reader.h"
#include "formats/fragment_writer.h"
#include "formats/text_file.h"
#include "support/far_end_reader.h"
#include "tool_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace elev::clitest {
namespace {

// A 16 x 24 map spanning pages -1 and 0 on both axes, every cell different.
CellGrid NumberedMap() {
    CellGrid g(GridBounds{-72, -57, -72, -49});
    int n = 0;
    for (int32_t y = g.minY(); y <= g.maxY(); ++y)
        for (int32_t x = g.minX(); x <= g.maxX(); ++x, ++n) {
            Cell& c = g.at(x, y);
            // n runs from 0 to 383, so heights go from -5000 to 383 * 37 - 5000 = 9171 without
            // repeating. The height alone therefore tells which cell of the map was copied.
            c.height = n * 37 - 5000;
            c.texture = uint8_t(n % 62);
            c.rotation = uint8_t(n % 4);
            // Every eleventh cell is a hole and has texture and rotation cleared: n = 13 gives
            // texture 13, rotation 1, while n = 11 gives a hole with both at 0. Tests compare this
            // grid with one read back from a file, so any value set here has to survive writing
            // and reading.
            c.hole = n % 11 == 0;
            if (c.hole)
                c.texture = c.rotation = 0;
        }
    return g;
}

// Uses EXPECT because the ASSERT macros need a function returning void. A failed read is recorded
// and an empty grid returned, so the calling test goes on and may report further mismatches.
CellGrid ReadMap(const std::string& path) {
    const auto text = ReadFileText(path);
    EXPECT_TRUE(text.ok) << path;
    auto read = ReadElevdump(text.text);
    EXPECT_TRUE(read.grid) << read.error;
    return read.grid ? *read.grid : CellGrid{};
}

// The counterpart of ReadMap for fragments. The block it returns is addressed from (0, 0), not by
// the map coordinates it was cut from.
CellGrid ReadBlock(const std::string& path) {
    const auto text = ReadFileText(path);
    EXPECT_TRUE(text.ok) << path;
    auto read = ReadFragment(text.text);
    EXPECT_TRUE(read.block) << read.error;
    return read.block ? *read.block : CellGrid{};
}

class WriteCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        map_ = dir_.file("map.txt");
        WriteBytes(map_, WriteElevdump(NumberedMap()));
    }
    // The test folder is the current folder of the run, so bare names in the arguments mean files
    // beside map.txt.
    ToolRun run(const std::vector<std::string>& args) { return RunTool(args, dir_.path()); }

    // GoogleTest builds a new fixture object for each test, so every test starts with a folder
    // holding only map.txt, and the count of folder entries further down relies on that.
    TempFolder dir_;
    std::string map_;
};

TEST_F(WriteCommands, ResaveWritesTheEditorsElevdumpText) {
    // A map with the blocks out of order, a uniform block and lone CR line ends.
    const std::string shuffled = dir_.file("shuffled.txt");
    WriteBytes(shuffled, "elevdump version 1\r0 0 0 0 4 1 1 5 300\r-1 0 120 0 4 1 1 70 -8\r");
    const ToolRun r = run({"resave", shuffled, dir_.file("out.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const CellGrid expected = ReadMap(shuffled);
    // The expected bytes come from the project's own reader and writer, which ties the command to
    // them without a copy of the text here.
    EXPECT_EQ(ReadBytes(dir_.file("out.txt")), WriteElevdump(expected));
    EXPECT_EQ(ReadMap(dir_.file("out.txt")), expected);
}

TEST_F(WriteCommands, ResaveOfAFragmentWritesAFragment) {
    const std::string frag = dir_.file("frag.txt");
    // Only two cells are listed. The size follows from the highest indices: 1 and 2, counted from
    // 0, make a block 2 wide and 3 high.
    WriteBytes(frag, CrLfLines({"elevdump fragment for Kvor elevdump(3.6) editor.",
                                "1 2 -150 7 2 H", "0 0 300 5 1"}));
    const ToolRun r = run({"resave", frag, "copy.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const CellGrid block = ReadBlock(frag);
    EXPECT_EQ(ReadBytes(dir_.file("copy.txt")), WriteFragment(block));
    EXPECT_EQ(block.width(), 2);
    EXPECT_EQ(block.height(), 3);
}

TEST_F(WriteCommands, ABareOutputNameLandsInTheCurrentFolder) {
    TempFolder other;
    // The map lies in another folder than the one the tool runs in, so an output placed beside the
    // input instead of in the current folder would be noticed.
    const ToolRun r = RunTool({"resave", map_, "bare.txt"}, other.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(other.path() / "bare.txt"));
    EXPECT_EQ(ReadMap(other.file("bare.txt")), NumberedMap());
}

TEST_F(WriteCommands, ResaveIntoAMissingFolderGivesTheSaveFailureMessage) {
    const ToolRun r = run({"resave", map_, "no_such_folder/out.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "elevdump: no_such_folder/out.txt: No such file or directory\n");
    // The missing folder must not be created on the way to the failure.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "no_such_folder"));
}

TEST_F(WriteCommands, AFailedReadWritesNothing) {
    WriteBytes(dir_.file("neither.txt"), "hello\r\n");
    const ToolRun r = run({"resave", "neither.txt", "out.txt"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.rfind("elevdump: neither.txt: This is not an", 0), 0u) << r.err;
    // The input has to be accepted before the output is opened, or a refused file would leave an
    // empty out.txt behind.
    EXPECT_FALSE(std::filesystem::exists(dir_.path() / "out.txt"));
}

TEST_F(WriteCommands, ResaveReplacesAnExistingFile) {
    WriteBytes(dir_.file("out.txt"), "old contents that are much longer than nothing\r\n");
    ASSERT_EQ(run({"resave", map_, "out.txt"}).exitCode, 0);
    EXPECT_EQ(ReadBytes(dir_.file("out.txt")), WriteElevdump(NumberedMap()));
}

TEST_F(WriteCommands, ResaveThroughASymbolicLinkWritesItsTargetAndKeepsTheLink) {
    std::filesystem::create_directory(dir_.path() / "maps");
    // The link's target is relative and resolves from the folder of the link. read_symlink returns
    // that stored text unchanged, which is why it is compared with "maps/real.txt" below.
    std::filesystem::create_symlink("maps/real.txt", dir_.path() / "link.txt");
    WriteBytes(dir_.file("maps/real.txt"), "old\r\n");
    const ToolRun r = run({"resave", map_, "link.txt"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(dir_.path() / "link.txt"));
    EXPECT_EQ(std::filesystem::read_symlink(dir_.path() / "link.txt"), "maps/real.txt");
    EXPECT_EQ(ReadBytes(dir_.file("maps/real.txt")), WriteElevdump(NumberedMap()));
}

// Standard output named by its device path: the map arrives there whether it is a file or a
// fifo, and a fifo is written into, not replaced by a file.
TEST_F(WriteCommands, ResaveToDevStdoutWritesStandardOutput) {
    if (::access("/dev/stdout", F_OK) != 0)
        GTEST_SKIP() << "no /dev/stdout here";
    const std::string text = WriteElevdump(NumberedMap());
    const ToolRun toFile = run({"resave", map_, "/dev/stdout"});
    EXPECT_EQ(toFile.exitCode, 0) << toFile.err;
    EXPECT_EQ(toFile.out, text);

    // The test holds a writing end of the fifo too, so that its reader ends whatever the
    // tool does.
    const std::string fifo = dir_.file("out.fifo");
    int ends[2] = {-1, -1};
    // ends[0] is the reading end, handed to the reader, and ends[1] the writing end kept by the
    // test.
    ASSERT_TRUE(MakeHeldFifo(fifo, ends));
    const int keeper = ends[1];
    FarEndReader reader(ends[0]);
    StandardStreams intoFifo;
    intoFifo.output = fifo;
    const ToolRun toFifo = RunTool({"resave", map_, "/dev/stdout"}, dir_.path(), intoFifo);
    ::close(keeper);
    // A fifo reports its end only after the last writing end is closed, so the keeper has to be
    // closed before the received bytes are collected.
    const std::string received = reader.take();
    EXPECT_EQ(toFifo.exitCode, 0) << toFifo.err;
    EXPECT_EQ(toFifo.err, "");
    EXPECT_EQ(received, text);
    struct stat st {};
    // lstat looks at the name itself without following a link, so a file or link put in the fifo's
    // place would be seen.
    ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// Every name of standard output is written as "-" is, through the tool's own descriptor: a
// log that the shell opened for appending keeps what it held and gets the map after it, and
// no file takes its place.
TEST_F(WriteCommands, StandardOutputByAnyNameAppendsToWhatItIs) {
    const std::string text = WriteElevdump(NumberedMap());
    for (const char* name : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        // "-" is no path and is never looked up. The other names depend on the system, hence the
        // check.
        if (std::string(name) != "-" && ::access(name, F_OK) != 0)
            continue; // no such name on this system
        const std::string log = dir_.file("log.txt");
        WriteBytes(log, "a\n");
        struct stat before {};
        ASSERT_EQ(::stat(log.c_str(), &before), 0);
        StandardStreams appending;
        appending.output = log;
        appending.appendOutput = true;
        const ToolRun r = RunTool({"resave", map_, name}, dir_.path(), appending);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Compared inside EXPECT_TRUE so that a failure prints the first 40 bytes and not two
        // whole maps.
        EXPECT_TRUE(ReadBytes(log) == "a\n" + text) << ReadBytes(log).substr(0, 40);
        struct stat after {};
        ASSERT_EQ(::stat(log.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino); // the same file, not one put in its place
    }
}

// A height export to standard output by any of its names, while it leads to a plain file:
// the heights arrive there, and no sidecar is written beside the name; the formats written
// only to files are refused.
TEST_F(WriteCommands, AnExportToStandardOutputByAnyNameHasNoSidecar) {
    const CellGrid map = NumberedMap();
    // Two bytes for each height: 16 * 24 * 2 = 768.
    const uint64_t rawBytes = uint64_t(map.width()) * uint64_t(map.height()) * 2;
    for (const char* name : {"-", "/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"}) {
        SCOPED_TRACE(name);
        if (std::string(name) != "-" && ::access(name, F_OK) != 0)
            continue; // no such name on this system
        // A name such as /dev/stdout.json lies outside the test folder and could already exist for
        // other reasons. Its absence is required afterwards only if it was absent before.
        const bool sidecarThere = std::filesystem::exists(std::string(name) + ".json");
        StandardStreams toFile;
        toFile.output = dir_.file("heights.raw");
        const ToolRun r = RunTool({"export", map_, name, "--format", "raw16"}, dir_.path(), toFile);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err.find(".json"), std::string::npos) << r.err;
        // Measured before the second run, which is given the same file as its standard output.
        EXPECT_EQ(std::filesystem::file_size(toFile.output), rawBytes);
        if (!sidecarThere) {
            std::error_code ec;
            // The overload with an error code returns false instead of throwing when the lookup
            // itself fails, which can happen below /dev/fd or /proc.
            EXPECT_FALSE(std::filesystem::exists(std::string(name) + ".json", ec));
        }
        const ToolRun refused =
            RunTool({"export", map_, name, "--format", "geotiff"}, dir_.path(), toFile);
        EXPECT_EQ(refused.exitCode, 2) << refused.err;
        EXPECT_NE(refused.err.find("not to standard output"), std::string::npos) << refused.err;
    }
}

// The folder belongs to the user running the tool, so only the file's own permission stands
// in the way.
TEST_F(WriteCommands, ResaveOverAWriteProtectedFileIsRefusedAndKeepsIt) {
    const std::string kept = dir_.file("kept.txt");
    WriteBytes(kept, "old\r\n");
    std::filesystem::permissions(kept, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    // Root is not held back by permission bits, so the tool has to run as another user. That user
    // needs to own the folder: with a writable folder, the old file could be replaced by renaming
    // a new one over it, and the test shows that this is not done.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(dir_.path().c_str(), 65534, 65534), 0);
    }
    const std::optional<ToolRun> r = RunToolUnprivileged({"resave", map_, kept}, dir_.path());
    if (!r)
        GTEST_SKIP() << "no way to run the tool as an unprivileged user here";
    EXPECT_EQ(r->exitCode, 1);
    EXPECT_EQ(r->out, "");
    EXPECT_EQ(r->err, "elevdump: " + kept + ": Permission denied\n");
    EXPECT_EQ(ReadBytes(kept), "old\r\n");
    // Counting the entries also catches a temporary file left behind by the refused save.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_.path()),
                            std::filesystem::directory_iterator()),
              2); // the map and the kept file
}

TEST_F(WriteCommands, CutWritesTheBlockAsCopyWouldTakeIt) {
    // The numbers are X0 Y0 W H: x from -70 to -66 and y from -60 to -54. Block cell (0, 0) is map
    // cell (-70, -60), and (4, 6) is (-66, -54).
    const ToolRun r = run({"cut", map_, "cut.txt", "-70", "-60", "5", "7"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const CellGrid map = NumberedMap();
    const CellGrid block = ReadBlock(dir_.file("cut.txt"));
    ASSERT_EQ(block.width(), 5);
    ASSERT_EQ(block.height(), 7);
    for (int32_t j = 0; j < 7; ++j)
        for (int32_t i = 0; i < 5; ++i)
            EXPECT_EQ(block.at(i, j), map.at(-70 + i, -60 + j)) << i << "," << j;
    // The same cells are put into a block by hand, so that the file can be checked byte for byte
    // and not only through the reader.
    CellGrid expected = CellGrid::block(5, 7);
    for (int32_t j = 0; j < 7; ++j)
        for (int32_t i = 0; i < 5; ++i)
            expected.at(i, j) = map.at(-70 + i, -60 + j);
    EXPECT_EQ(ReadBytes(dir_.file("cut.txt")), WriteFragment(expected));
    EXPECT_EQ(run({"info", "cut.txt"}).out, "fragment 5x7\n");
}

TEST_F(WriteCommands, CutOfTheWholeMapAndOfOneCell) {
    ASSERT_EQ(run({"cut", map_, "all.txt", "-72", "-72", "16", "24"}).exitCode, 0);
    const CellGrid all = ReadBlock(dir_.file("all.txt"));
    EXPECT_EQ(all.width(), 16);
    EXPECT_EQ(all.height(), 24);
    // The far corner shows that the end is counted right: -72 + 15 = -57 and -72 + 23 = -49, the
    // largest x and y of the map.
    EXPECT_EQ(all.at(15, 23), NumberedMap().at(-57, -49));
    ASSERT_EQ(run({"cut", map_, "one.txt", "-57", "-49", "1", "1"}).exitCode, 0);
    EXPECT_EQ(ReadBlock(dir_.file("one.txt")).at(0, 0), NumberedMap().at(-57, -49));
}

TEST_F(WriteCommands, CutReachingOutsideTheMapFailsAndWritesNothing) {
    // The first two start one cell before the map. The next two start inside and end one cell past
    // it: -60 + 5 - 1 = -56 against a max x of -57, and -50 + 3 - 1 = -48 against a max y of -49.
    // In the last, start plus width is 4294967294, too large for a signed 32-bit sum.
    const std::vector<std::vector<std::string>> cases = {
        {"-73", "-72", "2", "2"},
        {"-72", "-73", "2", "2"},
        {"-60", "-60", "5", "2"},
        {"-60", "-50", "2", "3"},
        {"2147483647", "0", "2147483647", "1"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"cut", map_, "cut.txt"};
        args.insert(args.end(), c.begin(), c.end());
        const ToolRun r = run(args);
        EXPECT_EQ(r.exitCode, 1) << c[0] << " " << c[1];
        EXPECT_NE(r.err.find("does not lie inside the map"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir_.path() / "cut.txt"));
    }
    // A size below 1 or a word that is no number is wrong whatever the map holds, so it exits with
    // 2 as a usage mistake, unlike the well-formed rectangles above, which exit with 1.
    for (const auto& c : std::vector<std::vector<std::string>>{
             {"-72", "-72", "0", "1"}, {"-72", "-72", "1", "-1"}, {"a", "-72", "1", "1"}}) {
        std::vector<std::string> args = {"cut", map_, "cut.txt"};
        args.insert(args.end(), c.begin(), c.end());
        EXPECT_EQ(run(args).exitCode, 2) << c[2] << " " << c[3];
    }
}

} // namespace
} // namespace elev::clitest
