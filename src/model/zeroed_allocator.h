#pragma once

#include "model/mapped_pages.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace elev {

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
        if (bytes >= kPagedBytes)
            return static_cast<T*>(MapHugeAligned(bytes));
        void* p = std::calloc(n == 0 ? 1 : n, sizeof(T));
        if (p == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }

    void deallocate(T* p, size_t n) noexcept {
        if (n * sizeof(T) >= kPagedBytes)
            UnmapPages(p, n * sizeof(T));
        else
            std::free(p);
    }

    // The memory is zero already.
    template <typename U> void construct(U*) noexcept {}
    template <typename U, typename... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const ZeroedAllocator&, const ZeroedAllocator&) { return true; }

    // Arrays of this many bytes or more are mapped pages; smaller ones come from the heap.
    static constexpr size_t kPagedBytes = size_t(1) << 20;
};

} // namespace elev
