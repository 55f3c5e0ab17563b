// A save that a signal interrupts leaves the target as it was and no temporary file beside it.
#include "tool_runner.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace elev::clitest {
namespace {

namespace fs = std::filesystem;

bool HasTempFile(const fs::path& folder, const std::string& prefix) {
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0)
            return true;
    return false;
}

// A save through the checked writer, and a picture a library writes beside its target.
struct InterruptedCase {
    const char* command;
    const char* target;
    const char* tempPrefix;
};
const InterruptedCase kInterrupted[] = {{"resave", "out.txt", ".elevdump-save-"},
                                        {"export", "out.tif", ".heightmap-"}};

TEST(InterruptedSave, ASignalDuringASaveLeavesNoTemporaryFile) {
    TempFolder dir;
    const ToolRun made = RunTool({"generate", "big.txt", "--pages-x", "16", "--pages-y", "16"},
                                 dir.path());
    ASSERT_EQ(made.exitCode, 0) << made.err;
    for (const InterruptedCase& c : kInterrupted)
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(c.command);
        WriteBytes(dir.file(c.target), "old\r\n");
        bool caught = false;
        // The signal has to come while the temporary file is there; a save that ends first is
        // tried again.
        for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
            std::vector<std::string> args = {ELEVDUMP_TOOL, c.command, "big.txt", c.target};
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addchdir_np(&actions, dir.path().c_str());
            // The tool starts with the signal's default action, as from a shell.
            posix_spawnattr_t attr;
            posix_spawnattr_init(&attr);
            sigset_t defaults;
            sigemptyset(&defaults);
            sigaddset(&defaults, signal);
            posix_spawnattr_setsigdefault(&attr, &defaults);
            posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
            pid_t pid = 0;
            ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ), 0);
            posix_spawn_file_actions_destroy(&actions);
            posix_spawnattr_destroy(&attr);
            int status = 0;
            bool ended = false;
            while (!ended) {
                if (HasTempFile(dir.path(), c.tempPrefix)) {
                    ::kill(pid, signal);
                    break;
                }
                ended = ::waitpid(pid, &status, WNOHANG) == pid;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            if (!ended)
                ::waitpid(pid, &status, 0);
            if (WIFSIGNALED(status)) {
                caught = true;
                EXPECT_EQ(WTERMSIG(status), signal);
                EXPECT_FALSE(HasTempFile(dir.path(), c.tempPrefix)) << "signal " << signal;
                const std::string out = ReadBytes(dir.file(c.target));
                if (std::string(c.command) == "resave")
                    EXPECT_TRUE(out == "old\r\n" || out == ReadBytes(dir.file("big.txt")));
                else // the old file, or the whole new picture
                    EXPECT_TRUE(out == "old\r\n" || out.rfind("II*", 0) == 0 ||
                                out.rfind("MM", 0) == 0);
            } else {
                WriteBytes(dir.file(c.target), "old\r\n");
            }
        }
        EXPECT_TRUE(caught) << "no save was caught in progress";
    }
}

} // namespace
} // namespace elev::clitest
