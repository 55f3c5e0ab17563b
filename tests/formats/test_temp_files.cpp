// The temporary files of saves in progress are removed when a signal ends the process.
#include "formats/temp_files.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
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

} // namespace
} // namespace elev
