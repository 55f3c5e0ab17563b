#pragma once

#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace elev {

// Runs part(0) .. part(parts - 1) and returns when all are done: every part but the last on a
// short-lived thread of its own, the last on the calling thread. A part whose thread cannot
// be started (the system is short of threads, or of memory for a thread's stack) runs on the
// calling thread instead, so that the work is done whatever the machine can spare. The
// parts must not throw.
template <typename Part>
void RunParts(size_t parts, const Part& part) {
    if (parts == 0)
        return;
    std::vector<std::thread> threads;
    try {
        threads.reserve(parts - 1);
    } catch (const std::exception&) {
        // without room for the list, every part is done here
    }
    for (size_t i = 0; i + 1 < parts; ++i) {
        if (threads.size() < threads.capacity()) {
            try {
                threads.emplace_back(part, i);
                continue;
            } catch (const std::exception&) {
                // no thread to be had: this part is done here
            }
        }
        part(i);
    }
    part(parts - 1);
    for (std::thread& t : threads)
        t.join();
}

} // namespace elev
