#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <sys/resource.h>
#include <unistd.h>

// Whether this build runs under AddressSanitizer, whose allocator ends the process on an
// allocation that fails instead of throwing std::bad_alloc.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
#else
inline constexpr bool kAddressSanitizer = false;
#endif

// Whether this build runs under ThreadSanitizer, whose allocator too ends the process when
// memory runs out, and whose own bookkeeping needs room that a tight cap does not leave.
#if defined(__SANITIZE_THREAD__)
inline constexpr bool kThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
inline constexpr bool kThreadSanitizer = true;
#else
inline constexpr bool kThreadSanitizer = false;
#endif
#else
inline constexpr bool kThreadSanitizer = false;
#endif

// Caps the address space a little above what the process uses now, so that the next large
// allocation fails as it would on a machine short of memory; the old limit comes back after.
// Tests that use it skip under AddressSanitizer, and those whose cap is tight for
// ThreadSanitizer's bookkeeping under that one too.
class AddressSpaceCap {
  public:
    explicit AddressSpaceCap(uint64_t headroom) {
        getrlimit(RLIMIT_AS, &old_);
        uint64_t pages = 0;
        if (FILE* f = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(f, "%" SCNu64, &pages) != 1)
                pages = 0;
            std::fclose(f);
        }
        rlimit cap = old_;
        cap.rlim_cur = rlim_t(pages * uint64_t(sysconf(_SC_PAGESIZE)) + headroom);
        if (old_.rlim_cur == RLIM_INFINITY || cap.rlim_cur < old_.rlim_cur)
            setrlimit(RLIMIT_AS, &cap);
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &old_); }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

  private:
    rlimit old_{};

};
