#include "tool_runner.h"

#include <gtest/gtest.h>

namespace elev::clitest {
namespace {

TEST(Usage, HelpDescribesEverySubcommandOnStdout) {
    TempFolder dir;
    const ToolRun r = RunTool({"--help"}, dir.path());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    for (const char* word : {"info FILE", "cell FILE X Y", "render FILE OUT.png", "--mode",
                             "--zero", "resave FILE OUT", "cut FILE OUT X0 Y0 W H", "generate OUT",
                             "--pages-x", "--pages-y", "--seed"})
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
}

TEST(Usage, MistakesOnTheCommandLineExitTwoWithTheUsageOnStderr) {
    TempFolder dir;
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
        {"render", "a.txt", "b.png", "--mode"},
    };
    for (const auto& args : cases) {
        const ToolRun r = RunTool(args, dir.path());
        EXPECT_EQ(r.exitCode, 2) << (args.empty() ? "(none)" : args[0]) << " " << args.size();
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("usage: elevdump info FILE"), std::string::npos);
    }
}

} // namespace
} // namespace elev::clitest
