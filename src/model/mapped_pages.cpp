/*
 * Maps anonymous memory on a 2 MiB boundary and ties it to an owner. MapHugeAligned maps more than
 * needed and trims both ends; MappedPages keeps the resulting address and rounded length, which
 * must stay in step because the destructor unmaps by them.
 */
#include "model/mapped_pages.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace elev {

namespace {

// 5000 bytes with 4096-byte pages give 8192; zero stays zero.
size_t RoundUp(size_t n, size_t to) {
    return (n + to - 1) / to * to;
}

} // namespace

size_t SmallPageBytes() {
    static const size_t bytes = [] {
        const long page = ::sysconf(_SC_PAGESIZE);
        return page > 0 ? size_t(page) : size_t(4096);
    }();
    return bytes;
}

void* MapHugeAligned(size_t bytes, PageAccess access) {
    // The upper limit keeps the rounding and the extra huge page below from wrapping around.
    if (bytes == 0 || bytes > size_t(-1) / 2)
        throw std::bad_alloc();
    const size_t length = RoundUp(bytes, SmallPageBytes());
    // A huge page more than asked for, so that a huge-page boundary lies within the first; the
    // pages in front of it and past the end are given back.
    const size_t span = length + kHugePageBytes;
    const bool none = access == PageAccess::None;
    void* const p = ::mmap(nullptr, span, none ? PROT_NONE : PROT_READ | PROT_WRITE,
                           MAP_PRIVATE | MAP_ANONYMOUS | (none ? MAP_NORESERVE : 0), -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    // The mask works because the huge-page size is a power of two: a start of 0x301000 moves up to
    // 0x400000.
    const uintptr_t aligned = (start + kHugePageBytes - 1) & ~uintptr_t(kHugePageBytes - 1);
    if (aligned > start)
        ::munmap(p, aligned - start);
    if (start + span > aligned + length)
        ::munmap(reinterpret_cast<void*>(aligned + length), start + span - aligned - length);
    AdviseHugePages(reinterpret_cast<void*>(aligned), length);
    return reinterpret_cast<void*>(aligned);
}

void UnmapPages(void* p, size_t bytes) noexcept {
    if (p != nullptr && bytes > 0)
        ::munmap(p, bytes);
}

void AdviseHugePages([[maybe_unused]] void* p, [[maybe_unused]] size_t bytes) noexcept {
#ifdef MADV_HUGEPAGE
    ::madvise(p, bytes, MADV_HUGEPAGE);
#endif
}

MappedPages::MappedPages(size_t bytes, PageAccess access)
    : data_(static_cast<char*>(MapHugeAligned(bytes, access))),
      bytes_(RoundUp(bytes, SmallPageBytes())) {}

MappedPages::MappedPages(MappedPages&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), bytes_(std::exchange(other.bytes_, 0)) {}

// The old mapping is released before the new one is taken, so self-assignment must be skipped.
MappedPages& MappedPages::operator=(MappedPages&& other) noexcept {
    if (this != &other) {
        UnmapPages(data_, bytes_);
        data_ = std::exchange(other.data_, nullptr);
        bytes_ = std::exchange(other.bytes_, 0);
    }
    return *this;
}

void MappedPages::keepFirst(size_t bytes) noexcept {
    const size_t keep = RoundUp(bytes, SmallPageBytes());
    if (keep >= bytes_)
        return;
    // munmap needs a page-aligned start, hence the rounded keep.
    UnmapPages(data_ + keep, bytes_ - keep);
    bytes_ = keep;
    // With nothing left, the pointer is cleared so that empty() holds.
    if (keep == 0)
        data_ = nullptr;
}

} // namespace elev
