#include "formats/temp_files.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace elev {

namespace {

// A fixed table, so that the handler reads it without taking a lock or memory: a slot's path
// is written while the slot is claimed and shown to the handler only once it is whole.
constexpr int kSlots = 32;
constexpr size_t kPathBytes = 4096;

enum SlotState : int { kFree = 0, kClaimed = 1, kListed = 2 };

struct Slot {
    std::atomic<int> state{kFree};
    char path[kPathBytes];
};

Slot gSlots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveAndEnd(int signal) {
    for (Slot& slot : gSlots)
        if (slot.state.load(std::memory_order_acquire) == kListed)
            ::unlink(slot.path);
    // The default action, with the signal the process was sent: it ends as it would have.
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

} // namespace

void RemoveTempFilesOnSignals() {
    for (int signal : kSignals) {
        struct sigaction old {};
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler != SIG_DFL)
            continue;
        struct sigaction act {};
        act.sa_handler = RemoveAndEnd;
        sigemptyset(&act.sa_mask);
        for (int other : kSignals)
            sigaddset(&act.sa_mask, other); // one handler at a time
        act.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &act, nullptr);
    }
}

void TempFileGuard::list(const char* path) {
    forget();
    const size_t n = std::strlen(path);
    if (n >= kPathBytes)
        return;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (gSlots[i].state.compare_exchange_strong(expected, kClaimed,
                                                    std::memory_order_acquire)) {
            std::memcpy(gSlots[i].path, path, n + 1);
            gSlots[i].state.store(kListed, std::memory_order_release);
            slot_ = i;
            return;
        }
    }
}

void TempFileGuard::forget() {
    if (slot_ >= 0)
        gSlots[slot_].state.store(kFree, std::memory_order_release);
    slot_ = -1;
}

} // namespace elev
