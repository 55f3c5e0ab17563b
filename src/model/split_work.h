#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace elev {

// Runs work(i, worker) for every i in [0, n) on up to `threads` threads, the calling one among
// them (worker 0), each taking the next i that is left; worker numbers are below `threads`.
// Returns when every i is done. A thread that cannot be started (the system is short of
// threads, or of memory for a thread's stack) leaves its share to those that did start, so
// that the work is done whatever the machine can spare. When work throws, the other items
// still run, the threads are joined, and the exception of the lowest i goes on.
template <typename Work> void RunOnThreads(size_t n, unsigned threads, const Work& work) {
    if (n == 0)
        return;
    std::atomic<size_t> next{0};
    std::mutex errorLock;
    std::exception_ptr error;
    size_t errorAt = n;
    auto drain = [&](unsigned worker) {
        for (size_t i; (i = next.fetch_add(1)) < n;) {
            try {
                work(i, worker);
            } catch (...) {
                std::lock_guard<std::mutex> hold(errorLock);
                if (i < errorAt) {
                    errorAt = i;
                    error = std::current_exception();
                }
            }
        }
    };
    struct Joined {
        std::vector<std::thread> threads;
        ~Joined() {
            for (std::thread& t : threads)
                if (t.joinable())
                    t.join();
        }
    } started;
    const size_t wanted = std::min<size_t>(n, std::max(threads, 1u));
    try {
        started.threads.reserve(wanted - 1);
        while (started.threads.size() + 1 < wanted)
            started.threads.emplace_back(drain, unsigned(started.threads.size() + 1));
    } catch (const std::exception&) {
        // Short of threads, or of room for them: those that started do the work.
    }
    drain(0);
    for (std::thread& t : started.threads)
        t.join();
    if (error)
        std::rethrow_exception(error);
}

// Runs share(0) .. share(shares - 1), each on a thread of its own as far as the machine gives
// them (the calling thread among them), and returns when all are done; as RunOnThreads.
template <typename Share> void SplitWork(size_t shares, const Share& share) {
    RunOnThreads(shares, unsigned(std::min<size_t>(shares, 1u << 16)),
                 [&share](size_t i, unsigned) { share(i); });
}

} // namespace elev
