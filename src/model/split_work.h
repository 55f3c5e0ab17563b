#pragma once

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace elev {

// Runs share(0) .. share(shares - 1) and returns when all are done: every share but the last on
// a short-lived thread of its own, the last on the calling thread. A share whose thread cannot
// be started (the system is short of threads, or of memory for a thread's stack) runs on the
// calling thread instead, so that the work is done whatever the machine can spare. Should a
// share on the calling thread throw, the started threads are joined before the exception
// goes on.
template <typename Share>
void SplitWork(size_t shares, const Share& share) {
    if (shares == 0)
        return;
    struct Joined {
        std::vector<std::thread> threads;
        ~Joined() {
            for (std::thread& t : threads)
                if (t.joinable())
                    t.join();
        }
    } started;
    try {
        started.threads.reserve(shares - 1);
    } catch (const std::exception&) {
        // without room for the list, every share is done here
    }
    for (size_t i = 0; i + 1 < shares; ++i) {
        // Within the reserved room, so that adding a thread never reallocates the list.
        if (started.threads.size() < started.threads.capacity()) {
            try {
                started.threads.emplace_back(share, i);
                continue;
            } catch (const std::exception&) {
                // no thread to be had: this share is done here
            }
        }
        share(i);
    }
    share(shares - 1);
}

} // namespace elev
