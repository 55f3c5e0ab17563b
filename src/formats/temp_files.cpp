#include "formats/temp_files.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace elev {

namespace {

// A fixed table, so that the handler reads it without taking a lock or memory. A slot's path is
// written only while the slot is claimed, and the handler reads a path only once it has taken
// the slot from listed to ending in one step: no save can write into a slot the handler reads,
// nor take it over while the handler is on its way to it. Once the handler has begun, every
// slot it has passed stays ending and no save lists another file: the process is about to end.
constexpr int kSlots = 32;
constexpr size_t kPathBytes = 4096;

enum SlotState : int { kFree = 0, kClaimed = 1, kListed = 2, kEnding = 3 };

struct Slot {
    std::atomic<int> state{kFree};
    char path[kPathBytes];
};

Slot gSlots[kSlots];
std::atomic<bool> gEnding{false};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveAndEnd(int signal) {
    gEnding.store(true);
    for (Slot& slot : gSlots)
        if (slot.state.exchange(kEnding) == kListed)
            ::unlink(slot.path);
    // The default action, with the signal the process was sent: it ends as it would have.
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

// A save that finds the handler at work goes no further: the process ends in a moment.
[[noreturn]] void AwaitTheEnd() {
    for (;;)
        ::pause();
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
        if (gSlots[i].state.compare_exchange_strong(expected, kClaimed)) {
            std::memcpy(gSlots[i].path, path, n + 1);
            expected = kClaimed;
            if (!gSlots[i].state.compare_exchange_strong(expected, kListed))
                AwaitTheEnd(); // the handler passed the slot before the path was whole
            slot_ = i;
            return;
        }
    }
    if (gEnding.load())
        AwaitTheEnd();
}

void TempFileGuard::made() {
    if (slot_ >= 0 && gSlots[slot_].state.load() != kListed) {
        // The handler took the slot, perhaps before the file was made: it is removed here.
        // No save writes a slot the handler has taken: the path is still this file's.
        ::unlink(gSlots[slot_].path);
        AwaitTheEnd();
    }
}

void TempFileGuard::forget() {
    if (slot_ >= 0) {
        // A slot the handler has taken stays its own: it may be reading the path.
        int expected = kListed;
        gSlots[slot_].state.compare_exchange_strong(expected, kFree);
    }
    slot_ = -1;
}

int OpenListedTempFile(const std::string& stem, mode_t mode, int extraFlags,
                       TempFileGuard& listed, std::string& path) {
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        path = stem + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) +
               ".tmp";
        listed.list(path.c_str());
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | extraFlags, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int e = errno;
        listed.forget(); // no file was made
        errno = e;
        return -1;
    }
    listed.made();
    return fd;
}

} // namespace elev
