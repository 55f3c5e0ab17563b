#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>

namespace elev {

// Pages that the next large allocation of exactly `bytes` bytes on this thread takes in place of
// fresh ones, so that cells made elsewhere become a grid's without a copy: one private anonymous
// mapping from `pages` to `bytes` rounded up to whole pages, whose bytes read as zero wherever
// they were not written. Whoever sets them sees whether they were taken by the array's address;
// AdoptPages below sets and clears them.
struct AdoptedPages {
    void* pages = nullptr;
    size_t bytes = 0;
};
inline thread_local AdoptedPages tAdoptedPages;

class AdoptPages {
  public:
    AdoptPages(void* pages, size_t bytes) { tAdoptedPages = AdoptedPages{pages, bytes}; }
    ~AdoptPages() { tAdoptedPages = AdoptedPages{}; }
    AdoptPages(const AdoptPages&) = delete;
    AdoptPages& operator=(const AdoptPages&) = delete;
};

// An allocator for arrays of plain values whose all-zero bytes are the zero value, sized once
// at construction (a grid's cells). Large arrays come straight from fresh, already-zero pages
// that the system hands out on first touch, so a grid costs nothing until it is written and
// the threads that fill it share the page faults; value-initialisation writes nothing.
// Not for containers that shrink and grow again: a regrown element would keep its old bytes.
template <typename T> class ZeroedAllocator {
  public:
    static_assert(std::is_trivially_copyable_v<T>);
    using value_type = T;

    ZeroedAllocator() = default;
    template <typename U> ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        const size_t bytes = n * sizeof(T);
        if (bytes >= kPagedBytes) {
            if (tAdoptedPages.pages != nullptr && tAdoptedPages.bytes == bytes) {
                void* const adopted = tAdoptedPages.pages;
                tAdoptedPages = AdoptedPages{};
                return static_cast<T*>(adopted);
            }
            void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                             -1, 0);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            ::madvise(p, bytes, MADV_HUGEPAGE); // fewer faults; a refusal changes nothing
            return static_cast<T*>(p);
        }
        void* p = std::calloc(n == 0 ? 1 : n, sizeof(T));
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    void deallocate(T* p, size_t n) noexcept {
        if (n * sizeof(T) >= kPagedBytes)
            ::munmap(p, n * sizeof(T));
        else
            std::free(p);
    }

    // The memory is zero already.
    template <typename U> void construct(U*) noexcept {}
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }

  private:
    static constexpr size_t kPagedBytes = size_t(1) << 20;
};

} // namespace elev
