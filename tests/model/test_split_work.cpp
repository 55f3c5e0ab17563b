// Work split over threads is done whole, also when the machine cannot start a thread.

#include "model/split_work.h"
#include "model/work_crew.h"
#include "support/address_space_cap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace elev {
namespace {

TEST(SplitWork, RunsEveryShareOnce) {
    for (size_t shares : {size_t(0), size_t(1), size_t(2), size_t(7)}) {
        std::vector<std::atomic<int>> runs(shares);
        SplitWork(shares, [&](size_t i) { ++runs[i]; });
        for (size_t i = 0; i < shares; ++i)
            EXPECT_EQ(runs[i].load(), 1) << "share " << i << " of " << shares;
    }
}

// Without room for a thread's stack every share runs on the calling thread instead of the
// process ending on an unjoined thread. It runs in a fresh process, where no stack of an
// earlier thread waits to be reused.
TEST(SplitWork, DoesTheWorkHereWhenNoThreadCanStart) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator does not fail as the system's does";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::atomic<int>> runs(4);
            {
                AddressSpaceCap cap(uint64_t(1) << 20); // less than one thread stack
                SplitWork(runs.size(), [&](size_t i) { ++runs[i]; });
            }
            for (const std::atomic<int>& r : runs)
                if (r.load() != 1)
                    std::_Exit(1);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A share that throws on the calling thread lets the exception on after the other threads
// are joined, instead of ending the process.
TEST(SplitWork, JoinsItsThreadsWhenTheCallingThreadsShareThrows) {
    std::atomic<int> done{0};
    EXPECT_THROW(SplitWork(4,
                           [&](size_t i) {
                               if (i == 3)
                                   throw std::runtime_error("last share");
                               ++done;
                           }),
                 std::runtime_error);
    EXPECT_EQ(done.load(), 3);
}

// A crew's threads serve job after job: each job's items run once, on the crew's threads and
// the calling one (no more threads than the crew has), with nothing of one job left to the next.
TEST(WorkCrew, RunsEveryItemOfEachJobOnceOnItsOwnThreads) {
    for (unsigned threads : {1u, 2u, 5u}) {
        WorkCrew crew(threads);
        std::mutex lock;
        std::set<std::thread::id> seen;
        for (size_t items : {size_t(0), size_t(1), size_t(3), size_t(200), size_t(5)}) {
            std::vector<std::atomic<int>> runs(items);
            crew.Run(items, [&](size_t i) {
                ++runs[i];
                std::lock_guard<std::mutex> hold(lock);
                seen.insert(std::this_thread::get_id());
            });
            for (size_t i = 0; i < items; ++i)
                EXPECT_EQ(runs[i].load(), 1) << "item " << i << " of " << items;
        }
        EXPECT_LE(seen.size(), threads);
    }
}

// Each worker number names one thread, the calling one 0, so that a job may keep a buffer for
// each; the numbers stay below threads().
TEST(WorkCrew, TellsEachItemWhichOfItsThreadsDoesIt) {
    for (unsigned threads : {1u, 3u, 6u}) {
        WorkCrew crew(threads);
        ASSERT_EQ(crew.threads(), threads);
        std::vector<std::atomic<int>> runs(300);
        std::vector<std::thread::id> owner(threads);
        std::mutex lock;
        bool consistent = true;
        for (int job = 0; job < 3; ++job)
            crew.Run(runs.size(), [&](size_t i, unsigned worker) {
                ++runs[i];
                std::lock_guard<std::mutex> hold(lock);
                if (worker >= threads) {
                    consistent = false;
                    return;
                }
                if (owner[worker] == std::thread::id())
                    owner[worker] = std::this_thread::get_id();
                consistent &= owner[worker] == std::this_thread::get_id();
            });
        EXPECT_TRUE(consistent);
        if (owner[0] != std::thread::id()) {
            EXPECT_EQ(owner[0], std::this_thread::get_id());
        }
        for (const std::atomic<int>& r : runs)
            EXPECT_EQ(r.load(), 3);
    }
}

// An item that throws lets the exception of the lowest item on once the job's other items
// are done, and the crew serves the next job.
TEST(WorkCrew, ThrowsTheLowestItemsExceptionAfterTheOthersAreDone) {
    WorkCrew crew(4);
    std::atomic<int> done{0};
    try {
        crew.Run(50, [&](size_t i) {
            if (i == 7 || i == 30)
                throw std::runtime_error(std::to_string(i));
            ++done;
        });
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "7");
    }
    EXPECT_EQ(done.load(), 48);
    done = 0;
    crew.Run(10, [&](size_t) { ++done; });
    EXPECT_EQ(done.load(), 10);
}

// Without room for a thread's stack the calling thread does every item.
TEST(WorkCrew, DoesTheWorkHereWhenNoThreadCanStart) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator does not fail as the system's does";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::atomic<int>> runs(4);
            {
                AddressSpaceCap cap(uint64_t(1) << 20); // less than one thread stack
                WorkCrew crew(8);
                crew.Run(runs.size(), [&](size_t i) { ++runs[i]; });
            }
            for (const std::atomic<int>& r : runs)
                if (r.load() != 1)
                    std::_Exit(1);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace elev
