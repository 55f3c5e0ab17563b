// Standard input read as a stream, and the standard descriptors the tool starts without.
#include "tool_runner.h"

#include <gtest/gtest.h>
#include <string>

namespace elev::clitest {
namespace {

const std::string kNotElevdump =
    "elevdump: standard input: This is not an \"elevdump version 1\" "
    "and not an \"elevdump fragment for Kvor elevdump(3.6) editor.\" file.\n";

class StandardStreamsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        map_ = dir_.file("map.txt");
        std::vector<std::string> lines = {"elevdump version 1"};
        // Enough lines that a pipe holds only a share of them at a time.
        for (int py = -4; py < 4; ++py)
            for (int px = -4; px < 4; ++px)
                for (int b = 0; b < 16; ++b)
                    lines.push_back(std::to_string(px) + " " + std::to_string(py) + " " +
                                    std::to_string(b % 4 * 8) + " " + std::to_string(b / 4 * 8) +
                                    " 4 1 1 " + std::to_string((px + py + b) & 63) + " " +
                                    std::to_string(px * 100 + py * 7 + b));
        lines.push_back("0 0 0 0 1 1 1 254 9"); // a later line wins
        WriteBytes(map_, CrLfLines(lines));
    }

    ToolRun run(const std::vector<std::string>& args, const StandardStreams& streams) {
        return RunTool(args, dir_.path(), streams);
    }
    ToolRun run(const std::vector<std::string>& args) { return RunTool(args, dir_.path()); }

    TempFolder dir_;
    std::string map_;
};

// Input that is no map is refused as soon as its first line (or more than a header) has
// come, however much more would follow.
TEST_F(StandardStreamsTest, AnEndlessPipeThatIsNoMapIsRefusedAtItsStart) {
    struct Case {
        std::string start, repeat;
    };
    const Case cases[] = {{"", "y\n"}, {"", std::string(1, '\0')}, {"\r\n\r\nno map\r\n", "x"}};
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info", "-"}, {"cell", "-", "0", "0"},
          {"resave", "-", "out.txt"}, {"render", "-", "out.png"}, {"export", "-", "out.png"}}) {
        for (const Case& c : cases) {
            StandardStreams streams;
            streams.pipedInput = c.start;
            streams.repeat = c.repeat;
            streams.repeatUpTo = uint64_t(1) << 28;
            const ToolRun r = run(args, streams);
            EXPECT_EQ(r.exitCode, 1) << args[0];
            EXPECT_EQ(r.err, kNotElevdump) << args[0];
            EXPECT_LT(r.inputFed, uint64_t(1) << 21) << args[0] << ": read on after the start";
        }
    }
}

// A map through a pipe reads as the same map by name; so does a fragment.
TEST_F(StandardStreamsTest, AMapThroughAPipeReadsAsByName) {
    const std::string bytes = ReadBytes(map_);
    const ToolRun byName = run({"resave", "map.txt", "-"});
    ASSERT_EQ(byName.exitCode, 0) << byName.err;
    for (const std::string& prefix : {std::string(), std::string("\r\n\r\r\n")}) {
        StandardStreams streams;
        streams.pipedInput = prefix + bytes;
        const ToolRun piped = run({"resave", "-", "-"}, streams);
        EXPECT_EQ(piped.exitCode, 0) << piped.err;
        EXPECT_TRUE(piped.out == byName.out);
        StandardStreams again;
        again.pipedInput = prefix + bytes;
        EXPECT_EQ(run({"info", "-"}, again).out, run({"info", "map.txt"}).out);
    }
    StandardStreams fragment;
    fragment.pipedInput = CrLfLines({"elevdump fragment for Kvor elevdump(3.6) editor.",
                                     "2 3 -150 7 2 H"});
    const ToolRun cut = run({"info", "-"}, fragment);
    EXPECT_EQ(cut.exitCode, 0) << cut.err;
}

// A pipe that breaks off inside a line, or brings a wrong line after many right ones, gives
// the message the same bytes in a file give.
TEST_F(StandardStreamsTest, AWrongLineLateInAPipeGivesTheFilesMessage) {
    const std::string bytes = ReadBytes(map_) + "1 2 x 4\r\n" + ReadBytes(map_).substr(20);
    WriteBytes(dir_.file("bad.txt"), bytes);
    const ToolRun byName = run({"info", "bad.txt"});
    EXPECT_EQ(byName.exitCode, 1);
    StandardStreams streams;
    streams.pipedInput = bytes;
    const ToolRun piped = run({"info", "-"}, streams);
    EXPECT_EQ(piped.exitCode, 1);
    EXPECT_EQ(piped.err, "elevdump: standard input" + byName.err.substr(byName.err.find(':', 10)));
}

// Without a standard output, what was meant for it is lost and the tool says so; no file it
// opens takes the place of a missing descriptor.
TEST_F(StandardStreamsTest, AClosedStandardOutputFailsWithAMessage) {
    const std::vector<std::vector<std::string>> commands = {
        {"resave", "-", "-"}, {"info", "-"}, {"cell", "-", "-64", "-64"},
        {"export", "-", "-", "--format", "png16"}, {"render", "-", "-"}, {"cut", "-", "-", "-64", "-64", "4", "4"}};
    for (const std::vector<std::string>& args : commands) {
        for (bool piped : {false, true}) {
            StandardStreams streams;
            streams.closedOutput = true;
            if (piped)
                streams.pipedInput = ReadBytes(map_);
            else
                streams.input = map_;
            const ToolRun r = run(args, streams);
            EXPECT_EQ(r.exitCode, 1) << args[0] << (piped ? " piped" : "");
            EXPECT_NE(r.err.find("elevdump: standard output: Bad file descriptor"),
                      std::string::npos)
                << args[0] << ": " << r.err;
        }
    }
    // A named output is written whole although descriptors 0 and 1 are missing.
    StandardStreams none;
    none.closedOutput = true;
    none.closedInput = true;
    const ToolRun saved = run({"resave", "map.txt", "copy.txt"}, none);
    EXPECT_EQ(saved.exitCode, 0) << saved.err;
    EXPECT_EQ(ReadBytes(dir_.file("copy.txt")), run({"resave", "map.txt", "-"}).out);
}

// A file that opens but cannot be read is reported with the system's reason.
TEST_F(StandardStreamsTest, AReadErrorGivesTheSystemsReason) {
    const ToolRun r = run({"info", "/proc/self/mem"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "elevdump: /proc/self/mem: Input/output error\n");
}

} // namespace
} // namespace elev::clitest
