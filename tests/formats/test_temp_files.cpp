// The temporary files of saves in progress are removed when a signal ends the process.
#include "formats/temp_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>
#include <unistd.h>

namespace elev {
namespace {

namespace fs = std::filesystem;

class TempFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("elev-temp-files-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string file(const std::string& name) const { return (folder_ / name).string(); }

    fs::path folder_;
};

void Touch(const std::string& path) {
    std::ofstream(path) << "partial";
}

TEST_F(TempFilesTest, ASignalRemovesTheFilesInProgressAndEndsTheProcessAsItWould) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const std::string inProgress = file("in-progress-" + std::to_string(signal));
        const std::string done = file("done-" + std::to_string(signal));
        EXPECT_EXIT(
            {
                RemoveTempFilesOnSignals();
                Touch(done);
                { TempFileGuard finished(done.c_str()); } // renamed into place: no longer listed
                Touch(inProgress);
                TempFileGuard guard(inProgress.c_str());
                ::raise(signal);
                std::_Exit(0);
            },
            ::testing::KilledBySignal(signal), "");
        EXPECT_FALSE(fs::exists(inProgress)) << signal;
        EXPECT_TRUE(fs::exists(done)) << signal;
    }
}

TEST_F(TempFilesTest, AnIgnoredSignalStaysIgnored) {
    const std::string inProgress = file("kept");
    EXPECT_EXIT(
        {
            std::signal(SIGTERM, SIG_IGN);
            RemoveTempFilesOnSignals();
            Touch(inProgress);
            TempFileGuard guard(inProgress.c_str());
            ::raise(SIGTERM);
            std::_Exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_TRUE(fs::exists(inProgress));
}

// Saves in flight on two threads take one slot of the list in turn, each with a name of its
// own, while a signal comes. The handler must remove only names that were listed whole: were
// it to read a slot while another save writes its name there, it would remove a name made of
// the start of one and the end of the other, here any of the files laid out for it.
TEST_F(TempFilesTest, ASignalDuringSavesThatReuseASlotRemovesNoOtherFile) {
    constexpr size_t kName = 250;
    const std::string a(kName, 'a'), b(kName, 'b');
    std::vector<std::string> others;
    for (size_t k = 1; k < kName; ++k) {
        others.push_back(a.substr(0, k) + b.substr(k));
        others.push_back(b.substr(0, k) + a.substr(k));
    }
    for (const std::string& name : others)
        Touch(file(name));
    const std::string first = file(a), second = file(b);
    for (int run = 0; run < 1000; ++run) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RemoveTempFilesOnSignals();
            std::atomic<bool> go{false};
            auto save = [&go](const std::string& path) {
                while (!go.load())
                    ;
                for (;;) {
                    TempFileGuard listed(path.c_str());
                }
            };
            std::thread one(save, first), two(save, second);
            go = true;
            ::usleep(useconds_t(100 + run % 40 * 10));
            ::raise(SIGTERM);
            std::_Exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        for (const std::string& name : others)
            ASSERT_TRUE(fs::exists(file(name))) << "run " << run << " removed " << name;
    }
}

} // namespace
} // namespace elev
