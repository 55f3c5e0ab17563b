// Work split over threads is done whole, also when the machine cannot start a thread.

#include "model/parallel_parts.h"
#include "support/address_space_cap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace elev {
namespace {

TEST(RunParts, RunsEveryPartOnce) {
    for (size_t parts : {size_t(0), size_t(1), size_t(2), size_t(7)}) {
        std::vector<std::atomic<int>> runs(parts);
        RunParts(parts, [&](size_t i) { ++runs[i]; });
        for (size_t i = 0; i < parts; ++i)
            EXPECT_EQ(runs[i].load(), 1) << "part " << i << " of " << parts;
    }
}

// Without room for a thread's stack every part runs on the calling thread instead of the
// process ending on an unjoined thread.
TEST(RunParts, DoesTheWorkHereWhenNoThreadCanStart) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator does not fail as the system's does";
    std::vector<std::atomic<int>> runs(4);
    {
        AddressSpaceCap cap(uint64_t(1) << 20); // less than one thread stack
        RunParts(runs.size(), [&](size_t i) { ++runs[i]; });
    }
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].load(), 1) << "part " << i;
}

} // namespace
} // namespace elev
