// Work split over threads is done whole, also when the machine cannot start a thread.

#include "model/split_work.h"
#include "support/address_space_cap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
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

} // namespace
} // namespace elev
