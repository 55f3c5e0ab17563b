#pragma once

// Memory taken straight from the system's pages for large arrays: mapped on a huge-page
// boundary and advised as huge pages, so that the system may back each 2 MiB of it with one
// page and one fault. The advice is only advice: refused, everything works the same, a small
// page at a time. Fresh pages read as zero until they are written and cost nothing before.

#include <cstddef>

namespace elev {

inline constexpr size_t kHugePageBytes = size_t(2) << 20;

enum class PageAccess {
    ReadWrite,
    // Address space only: nothing is charged to the process, and a touch faults, until a part
    // is made readable and writable (mprotect).
    None,
};

// The size of the system's pages.
size_t SmallPageBytes();

// `bytes` (more than zero) rounded up to whole pages of fresh private memory, starting on a
// huge-page boundary and advised as huge pages. Throws std::bad_alloc when the system refuses.
void* MapHugeAligned(size_t bytes, PageAccess access = PageAccess::ReadWrite);

// Gives the pages of bytes from p (rounded up to whole pages) back to the system; nothing for
// a null p.
void UnmapPages(void* p, size_t bytes) noexcept;

// Advises the bytes from p (on a page boundary) as huge pages.
void AdviseHugePages(void* p, size_t bytes) noexcept;

// A mapping of MapHugeAligned that is given back when its owner goes.
class MappedPages {
  public:
    MappedPages() = default;
    // See MapHugeAligned.
    explicit MappedPages(size_t bytes, PageAccess access = PageAccess::ReadWrite);
    ~MappedPages() { UnmapPages(data_, bytes_); }
    MappedPages(MappedPages&& other) noexcept;
    MappedPages& operator=(MappedPages&& other) noexcept;
    MappedPages(const MappedPages&) = delete;
    MappedPages& operator=(const MappedPages&) = delete;

    char* data() const { return data_; }
    // Whole pages.
    size_t bytes() const { return bytes_; }
    bool empty() const { return data_ == nullptr; }

    // Keeps the first `bytes` bytes, rounded up to whole pages, and gives back the rest.
    void keepFirst(size_t bytes) noexcept;

  private:
    char* data_ = nullptr;
    size_t bytes_ = 0;
};

} // namespace elev
