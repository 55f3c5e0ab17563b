#include "formats/growing_rows.h"

#include "model/split_work.h"
#include "model/zeroed_allocator.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <new>
#include <sys/mman.h>

namespace elev {

namespace {

size_t RoundUp(size_t n, size_t to) {
    return (n + to - 1) / to * to;
}

} // namespace

GrowingRows::GrowingRows(int32_t minX, int32_t maxX, int32_t minY, int64_t maxRows)
    : minX_(minX), maxX_(maxX), minY_(minY), width_(int64_t(maxX) - minX + 1) {
    assert(width_ > 0 && maxRows > 0);
    roomBytes_ = RoundUp(size_t(maxRows) * size_t(width_) * sizeof(Cell), kHugePageBytes);
    // Address space only: nothing is charged to the process until rows are made ready.
    reserved_ = MappedPages(roomBytes_, PageAccess::None);
    cells_ = reinterpret_cast<Cell*>(reserved_.data());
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
        const size_t usable = std::min(roomBytes_, RoundUp(need, kHugePageBytes));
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
    CellGrid grid;
    if (bytes >= ZeroedAllocator<Cell>::kPagedBytes) {
        // The pages past the grid's last are given back, and the rest become the grid's.
        reserved_.keepFirst(bytes);
        grid = CellGrid(bounds, std::move(reserved_));
    } else {
        grid = CellGrid(bounds);
        CopyRows(rows(), maxY, CellRows::Of(grid), threads);
        reserved_ = MappedPages();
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
