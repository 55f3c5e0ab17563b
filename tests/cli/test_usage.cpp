/*
 * Checks the tool's command line from outside: help, version, usage mistakes, the "-" name, failed
 * writes to standard output, and the libraries loaded at start. Each test makes its own
 * TempFolder, runs the tool there and judges it by exit code, standard output and standard error.
 * Maps that a command needs are built with CellGrid and WriteElevdump and saved in that folder
 * first, so the relative names in the arguments resolve there. In the cases here, 0 means success,
 * 1 a failed read or write, and a mistyped command line must satisfy IsUsageError. The loader test
 * goes through std::system instead of RunTool, because it needs an environment variable and
 * redirections.
 */
#include "formats/elevdump_writer.h"
#include "model/cell_grid.h"
#include "tool_runner.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace elev::clitest {
namespace {

TEST(Usage, HelpDescribesEverySubcommandOnStdout) {
    TempFolder dir;
    const ToolRun r = RunTool({"--help"}, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    // Each entry is looked up as plain text anywhere in the help, so layout may change freely, but
    // rewording an argument list such as "cut FILE OUT X0 Y0 W H" needs the same change here.
    for (const char* word :
         {"info FILE", "cell FILE X Y", "render FILE OUT.png", "--mode", "--zero",
          "resave FILE OUT", "cut FILE OUT X0 Y0 W H", "generate OUT", "--pages-x", "--pages-y",
          "--seed", "export FILE OUT", "--layer", "--format", "--range", "import IN OUT",
          "--size", "--west", "--north", "--texture", "--rotation", "--hole", "--version"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

// After a command, --help or -h shows the same help, whatever else was typed.
TEST(Usage, HelpAfterACommandShowsTheHelp) {
    TempFolder dir;
    // The plain help run is the reference, so this test holds no copy of the text and stays valid
    // when the help is reworded.
    const ToolRun full = RunTool({"--help"}, dir.path());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", "--help"}, {"export", "-h"},
          {"import", "a.png", "b.txt", "--size", "12", "--help"}}) {
        const ToolRun r = RunTool(args, dir.path());
        EXPECT_EQ(r.exitCode, 0) << args[0];
        EXPECT_EQ(r.out, full.out) << args[0];
        EXPECT_EQ(r.err, "") << args[0];
    }
}

TEST(Usage, AMistypedOptionIsCalledAnOptionNotACommand) {
    TempFolder dir;
    const ToolRun r = RunTool({"--versio"}, dir.path());
    EXPECT_TRUE(IsUsageError(r)) << r.err;
    EXPECT_NE(r.err.find("unknown option '--versio'"), std::string::npos) << r.err;
    // A word without dashes takes the other branch: it is reported as a command, so the two
    // messages cannot be swapped unnoticed.
    const ToolRun word = RunTool({"frobnicate"}, dir.path());
    EXPECT_NE(word.err.find("unknown command 'frobnicate'"), std::string::npos) << word.err;
}

TEST(Usage, VersionNamesTheTool) {
    TempFolder dir;
    const ToolRun r = RunTool({"--version"}, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    // rfind with start position 0 can match only at the very beginning, so this is a prefix test
    // that leaves the version number itself open.
    EXPECT_EQ(r.out.rfind("elevdump ", 0), 0u) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
    EXPECT_EQ(r.err, "");
}

TEST(Usage, MistakesOnTheCommandLineExitTwoWithOneLineAndAPointerToHelp) {
    TempFolder dir;
    // The empty first entry is the tool run with no arguments at all. The others break one rule
    // each where possible: too few or too many names, an option that belongs to another command, a
    // repeated option or one without its value, and values out of form. None of the named files
    // exists in the folder, so a case that got past argument checking would fail for a different
    // reason.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"info"},
        {"info", "a.txt", "b.txt"},
        {"cell", "a.txt", "1"},
        {"render", "a.txt"},
        {"resave", "a.txt"},
        {"cut", "a.txt", "b.txt", "0", "0", "1"},
        {"generate"},
        {"info", "a.txt", "--mode", "gray"},
        {"--help", "info"},
        {"--version", "info"},
        {"render", "a.txt", "b.png", "--mode"},
        {"render", "a.txt", "b.png", "--mode", "gray", "--mode", "color"},
        {"export", "a.txt"},
        {"export", "a.txt", "b.jpg"},
        {"export", "a.txt", "-"},
        {"export", "a.txt", "b.png", "--layer", "slope"},
        {"export", "a.txt", "b.png", "--format", "jpeg"},
        {"export", "a.txt", "b.png", "--range", "5:5"},
        {"export", "a.txt", "b.png", "--range", "low:high"},
        {"export", "a.txt", "b.raw", "--layer", "texture"},
        {"export", "a.txt", "b.png", "--layer", "hole", "--range", "auto"},
        {"import", "a.png"},
        {"import", "a.png", "b.txt", "--size", "12"},
        {"import", "a.png", "b.txt", "--size", "0x4"},
        {"import", "a.png", "b.txt", "--west", "x"},
        {"import", "a.png", "b.txt", "--range", "auto"},
        {"import", "-", "b.txt", "--hole", "-"},
    };
    for (const auto& args : cases) {
        const ToolRun r = RunTool(args, dir.path());
        // The joined arguments are only for the failure message, which would otherwise not tell
        // which case went wrong.
        std::string shown;
        for (const auto& a : args)
            shown += a + " ";
        EXPECT_TRUE(IsUsageError(r)) << shown << "\n" << r.err;
    }
}

TEST(Usage, NegativeNumbersAreArgumentsNotOptions) {
    TempFolder dir;
    // Bounds are given as min x, max x, min y, max y, so this map has 16 x 16 cells and holds the
    // cell (-60, -70) asked for below. An untouched cell prints as four zeros.
    WriteBytes(dir.file("map.txt"), WriteElevdump(CellGrid(GridBounds{-72, -57, -72, -57})));
    const ToolRun r = RunTool({"cell", "map.txt", "-60", "-70"}, dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "0 0 0 0\n");
    // The value after --range starts with a dash as well and must still be taken as that option's
    // value.
    const ToolRun range =
        RunTool({"export", "map.txt", "h.png", "--range", "-100:100"}, dir.path());
    EXPECT_EQ(range.exitCode, 0) << range.err;
}

// "-" reads standard input and writes standard output.
TEST(Usage, ADashIsStandardInputOrOutput) {
    TempFolder dir;
    // 16 cells wide (-64 to -49) and 8 high (-64 to -57). The sizes differ so that swapped axes
    // would show up.
    CellGrid map(GridBounds{-64, -49, -64, -57});
    map.at(-50, -60).height = 1234;
    const std::string text = WriteElevdump(map);
    WriteBytes(dir.file("map.txt"), text);
    const ToolRun info = RunTool({"info", "-"}, dir.path(), {dir.file("map.txt"), ""});
    EXPECT_EQ(info.exitCode, 0) << info.err;
    // North is the largest y and west the largest x: x grows towards the west, so W is -49 and E
    // is -64.
    EXPECT_EQ(info.out, " N -57    W -49    E -64    S -64\n");
    const ToolRun resave = RunTool({"resave", "-", "-"}, dir.path(), {dir.file("map.txt"), ""});
    EXPECT_EQ(resave.exitCode, 0) << resave.err;
    EXPECT_EQ(resave.out, text);
    const ToolRun raw =
        RunTool({"export", "map.txt", "-", "--format", "raw16"}, dir.path());
    ASSERT_EQ(raw.exitCode, 0) << raw.err;
    // Two bytes for each height: 16 * 8 * 2 = 256.
    EXPECT_EQ(raw.out.size(), size_t(16 * 8 * 2));
    WriteBytes(dir.file("h.raw"), raw.out);
    // Raw heights carry neither size nor position, so both must be given: the west edge is the max
    // x, -49, and the north edge the max y, -57. The text can come back identical only because the
    // map differs from a blank one in a height alone.
    const ToolRun back = RunTool({"import", "-", "-", "--size", "16x8", "--west", "-49",
                                  "--north", "-57"},
                                 dir.path(), {dir.file("h.raw"), ""});
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out, text);
    // A fifo is no plain file, but standard input may be one.
    const ToolRun empty = RunTool({"info", "-"}, dir.path(), {"/dev/null", ""});
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_EQ(empty.err.rfind("elevdump: standard input: This is not an", 0), 0u) << empty.err;
}

TEST(Usage, AFailedWriteToStandardOutputExitsOne) {
    // /dev/full accepts being opened and fails each write with "No space left on device", which is
    // how a full disk is imitated. Systems without it skip the test.
    if (::access("/dev/full", W_OK) != 0)
        GTEST_SKIP() << "no /dev/full here";
    TempFolder dir;
    WriteBytes(dir.file("map.txt"), WriteElevdump(CellGrid(GridBounds{-64, -57, -64, -57})));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"--version"}, {"info", "map.txt"},
          {"cell", "map.txt", "-60", "-60"}, {"resave", "map.txt", "-"},
          {"export", "map.txt", "-", "--format", "png16"}, {"render", "map.txt", "-"}}) {
        const ToolRun r = RunTool(args, dir.path(), {"", "/dev/full"});
        EXPECT_EQ(r.exitCode, 1) << args[0];
        // The message is searched for, not compared whole, so other text on standard error does
        // not fail the test.
        EXPECT_NE(r.err.find("elevdump: standard output: No space left on device\n"),
                  std::string::npos)
            << args[0] << ": " << r.err;
    }
}

// The tool starts as a plain program: the dynamic loader, asked to tell every library it
// loads, names no Qt library for any command.
TEST(Usage, NoCommandLoadsAQtLibrary) {
    TempFolder dir;
    WriteBytes(dir.file("map.txt"), WriteElevdump(CellGrid(GridBounds{-64, -49, -64, -57})));
    // The order matters: "import" reads the h.png that "export" wrote just before it.
    const std::vector<std::string> commands = {
        "--help",
        "info map.txt",
        "cell map.txt -60 -60",
        "resave map.txt copy.txt",
        "cut map.txt cut.txt -60 -60 2 2",
        "generate new.txt --pages-x 1 --pages-y 1",
        "export map.txt h.png",
        "import h.png back.txt",
        "render map.txt map.png",
    };
    for (const std::string& command : commands) {
        const std::string log = dir.file("loader.log");
        // LD_DEBUG=libs makes the loader report its library search on standard error, which goes
        // to the log, while standard output is dropped. The single ">" empties the log for every
        // command, so a finding belongs to the command just run.
        const std::string line = "cd '" + dir.path().string() + "' && LD_DEBUG=libs '" +
                                 ELEVDUMP_TOOL + "' " + command + " >/dev/null 2>'" + log + "'";
        ASSERT_EQ(std::system(line.c_str()), 0) << command;
        const std::string loaded = ReadBytes(log);
        // Guards the next check: with an empty log, the absence of "libQt" would prove nothing.
        EXPECT_NE(loaded.find("libc.so"), std::string::npos) << "the loader told nothing";
        EXPECT_EQ(loaded.find("libQt"), std::string::npos) << command;
    }
}

} // namespace
} // namespace elev::clitest
