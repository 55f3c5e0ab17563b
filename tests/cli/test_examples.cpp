/*
 * Runs the tool on the example files and compares its output with them, mostly byte for byte, so a
 * change to the generator's defaults, the cut or the written format shows up here until the
 * examples are made again.
 */
#include "tool_runner.h"

#include <gtest/gtest.h>

namespace elev::clitest {
namespace {

const std::string kExamples = EXAMPLES_DIR;

TEST(Examples, TheSampleMapAndFragmentRead) {
    TempFolder dir;
    const ToolRun map = RunTool({"info", kExamples + "/sample_map.txt"}, dir.path());
    EXPECT_EQ(map.exitCode, 0) << map.err;
    // Both ends count: 191 to -192 is 384 columns, and 63 to -192 is 256 rows.
    EXPECT_EQ(map.out, " N 63    W 191    E -192    S -192\n");
    const ToolRun frag = RunTool({"info", kExamples + "/sample_fragment.txt"}, dir.path());
    EXPECT_EQ(frag.exitCode, 0) << frag.err;
    EXPECT_EQ(frag.out, "fragment 16x12\n");
}

TEST(Examples, TheSampleFragmentIsTheBlockCutFromTheSampleMap) {
    // examples/README.md gives the command that made it.
    TempFolder dir;
    // The block starts at x 8, y 36 and is 16 by 12, so it covers x 8 to 23 and y 36 to 47.
    const ToolRun r = RunTool(
        {"cut", kExamples + "/sample_map.txt", "cut.txt", "8", "36", "16", "12"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir.file("cut.txt")), ReadBytes(kExamples + "/sample_fragment.txt"));
}

TEST(Examples, TheSampleMapIsWhatGenerateMakes) {
    // examples/README.md gives the command that made it.
    TempFolder dir;
    const ToolRun r = RunTool({"generate", "map.txt"}, dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(ReadBytes(dir.file("map.txt")), ReadBytes(kExamples + "/sample_map.txt"));
}

TEST(Examples, TheSampleMapIsWhatTheEditorWouldSave) {
    TempFolder dir;
    // Reading and writing the sample must leave its bytes unchanged.
    ASSERT_EQ(RunTool({"resave", kExamples + "/sample_map.txt", "again.txt"}, dir.path()).exitCode,
              0);
    EXPECT_EQ(ReadBytes(dir.file("again.txt")), ReadBytes(kExamples + "/sample_map.txt"));
}

} // namespace
} // namespace elev::clitest
