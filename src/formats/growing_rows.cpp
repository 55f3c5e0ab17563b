#include "formats/growing_rows.h"

#include "model/split_work.h"
#include "model/zeroed_allocator.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

namespace elev {

namespace {

constexpr size_t kHuge = size_t(2) << 20;

size_t RoundUp(size_t n, size_t to) {
    return (n + to - 1) / to * to;
}

size_t PageBytes() {
    const long page = ::sysconf(_SC_PAGESIZE);
    return page > 0 ? size_t(page) : size_t(4096);
}

} // namespace

GrowingRows::GrowingRows(int32_t minX, int32_t maxX, int32_t minY, int64_t maxRows)
    : minX_(minX), maxX_(maxX), minY_(minY), width_(int64_t(maxX) - minX + 1) {
    assert(width_ > 0 && maxRows > 0);
    roomBytes_ = RoundUp(size_t(maxRows) * size_t(width_) * sizeof(Cell), kHuge);
    // Address space only: nothing is charged to the process until rows are made ready.
    reservedBytes_ = roomBytes_ + kHuge;
    void* p = ::mmap(nullptr, reservedBytes_, PROT_NONE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        throw std::bad_alloc();
    // The cells start on a huge-page boundary; the space in front of it is given back, so that
    // what is left starts where the cells do.
    char* const start = static_cast<char*>(p);
    char* const aligned = reinterpret_cast<char*>(
        (reinterpret_cast<uintptr_t>(start) + kHuge - 1) & ~uintptr_t(kHuge - 1));
    if (aligned > start)
        ::munmap(start, size_t(aligned - start));
    reserved_ = aligned;
    reservedBytes_ -= size_t(aligned - start);
    cells_ = reinterpret_cast<Cell*>(aligned);
#ifdef MADV_HUGEPAGE
    ::madvise(reserved_, roomBytes_, MADV_HUGEPAGE); // one fault per 2 MiB; only advice
#endif
}

GrowingRows::~GrowingRows() {
    if (reserved_ != nullptr)
        ::munmap(reserved_, reservedBytes_);
}

void GrowingRows::reach(int64_t maxY) {
    const int64_t rows = maxY - minY_ + 1;
    if (rows <= readyRows_)
        return;
    const size_t need = size_t(rows) * size_t(width_) * sizeof(Cell);
    assert(need <= roomBytes_);
    if (need > usableBytes_) {
        // A few huge pages more at a time: each call is cheap, and fresh pages cost nothing
        // until they are written.
        const size_t usable = std::min(roomBytes_, RoundUp(need, kHuge));
        if (::mprotect(reinterpret_cast<char*>(cells_) + usableBytes_, usable - usableBytes_,
                       PROT_READ | PROT_WRITE) != 0)
            throw std::bad_alloc();
        usableBytes_ = usable;
    }
    readyRows_ = rows;
}

CellGrid GrowingRows::finish(int32_t maxY, unsigned threads) {
    assert(maxY <= this->maxY());
    const GridBounds bounds{minX_, maxX_, minY_, maxY};
    const size_t bytes = size_t(bounds.cellCount()) * sizeof(Cell);
    // The pages past the grid's last are given back, so that the rest is a mapping of the
    // grid's size, which the grid's allocator may take as it is.
    const size_t keep = std::min(usableBytes_, RoundUp(bytes, PageBytes()));
    if (keep < reservedBytes_) {
        ::munmap(reinterpret_cast<char*>(cells_) + keep, reservedBytes_ - keep);
        reservedBytes_ = keep;
    }
    CellGrid grid;
    {
        const AdoptPages adopt(cells_, bytes);
        grid = CellGrid(bounds);
    }
    if (grid.data() == cells_) {
        reserved_ = nullptr; // the grid's now
        reservedBytes_ = 0;
    } else {
        CopyRows(rows(), maxY, CellRows::Of(grid), threads);
    }
    cells_ = nullptr;
    readyRows_ = 0;
    usableBytes_ = 0;
    return grid;
}

void CopyRows(const CellRows& from, int64_t fromMaxY, const CellRows& to, unsigned threads) {
    const int64_t rows = fromMaxY - from.minY + 1;
    if (rows <= 0)
        return;
    // Bands of rows of about 1 MiB each.
    const int64_t perBand = std::max<int64_t>(1, (int64_t(1) << 17) / std::max<int64_t>(1, from.width));
    const size_t bands = size_t((rows + perBand - 1) / perBand);
    RunOnThreads(bands, threads, [&](size_t b, unsigned) {
        const int64_t y0 = from.minY + int64_t(b) * perBand;
        const int64_t y1 = std::min(fromMaxY, y0 + perBand - 1);
        for (int64_t y = y0; y <= y1; ++y)
            std::memcpy(to.at(from.minX, y), from.row(y), size_t(from.width) * sizeof(Cell));
    });
}

} // namespace elev
