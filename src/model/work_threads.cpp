/*
 * Keeps one limit for the whole process; 0 means unset, and WorkThreads then asks the hardware,
 * taking 1 if it reports 0.
 */
#include "model/work_threads.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace elev {

namespace {

std::atomic<unsigned> limit{0};

} // namespace

unsigned WorkThreads() {
    const unsigned set = limit.load(std::memory_order_relaxed);
    return set != 0 ? set : std::max(1u, std::thread::hardware_concurrency());
}

void SetWorkThreads(unsigned threads) { limit.store(threads, std::memory_order_relaxed); }

} // namespace elev
