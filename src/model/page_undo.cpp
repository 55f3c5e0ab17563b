#include "model/page_undo.h"

#include "model/mapped_pages.h"
#include "model/split_work.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace elev {
namespace {

// Copies and exchanges take one more thread for every kSplitCells cells, up to
// kMaxCopyThreads: like the whole-map copy they are bound by memory bandwidth, which one core
// does not fill.
constexpr size_t kSplitCells = size_t(1) << 22;
constexpr size_t kMaxCopyThreads = 4;

// Stores of kHugeStoreBytes or more are aligned to and advised as huge pages: a whole-map copy
// of a big map then faults in a few hundred pages instead of a hundred thousand. Smaller ones
// would waste too much of their last huge page.
constexpr size_t kHugeStoreBytes = size_t(8) << 20;

Cell* AllocateCells(size_t count) {
    size_t bytes = count * sizeof(Cell);
    void* p = nullptr;
    if (bytes >= kHugeStoreBytes) {
        bytes = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
        p = std::aligned_alloc(kHugePageBytes, bytes);
        if (p)
            AdviseHugePages(p, bytes);
    } else {
        p = std::malloc(bytes);
    }
    if (!p)
        throw std::bad_alloc();
    return static_cast<Cell*>(p);
}

void CopyRows(Cell* to, size_t toStride, const Cell* from, size_t fromStride, size_t width,
              size_t rows) {
    for (size_t r = 0; r < rows; ++r)
        std::memcpy(to + r * toStride, from + r * fromStride, width * sizeof(Cell));
}

// Each cell of one rectangle trades places with the cell of the other at the same offset.
void SwapRows(Cell* a, size_t aStride, Cell* b, size_t bStride, size_t width, size_t rows) {
    for (size_t r = 0; r < rows; ++r)
        std::swap_ranges(a + r * aStride, a + r * aStride + width, b + r * bStride);
}

} // namespace

void PageUndo::FreeCells::operator()(Cell* p) const {
    std::free(p);
}

void PageUndo::reset(const GridBounds& mapBounds) {
    dropPages();
    grid_ = PageGrid::Of(mapBounds);
    keptFlag_.assign(grid_.count(), false);
    waiting_ = false;
    keeping_ = false;
}

void PageUndo::begin() {
    dropPages();
    waiting_ = true;
    keeping_ = true;
}

void PageUndo::dropPages() {
    for (const KeptPage& p : kept_)
        keptFlag_[grid_.index(p.column, p.row)] = false;
    kept_.clear();
    kept_.shrink_to_fit();
    stores_.clear();
    stores_.shrink_to_fit();
    keptCells_ = 0;
}

bool PageUndo::keep(const CellGrid& map, const GridBounds& cells) {
    if (!waiting_ || !keeping_ || map.empty() || map.bounds() != grid_.map)
        return true;
    const std::optional<PageGrid::Span> span = grid_.pagesOf(cells);
    if (!span)
        return true;
    const auto [c0, c1, r0, r1] = *span;
    // First the pages this operation has not kept yet, so that they get one store together.
    size_t newPages = 0, newCells = 0;
    for (int32_t row = r0; row <= r1; ++row)
        for (int32_t column = c0; column <= c1; ++column)
            if (!keptFlag_[grid_.index(column, row)]) {
                ++newPages;
                newCells += size_t(grid_.cellsOf(column, row).cellCount());
            }
    if (newPages == 0)
        return true;
    try {
        kept_.reserve(std::max(kept_.size() + newPages, 2 * kept_.size()));
        stores_.reserve(std::max(stores_.size() + 1, 2 * stores_.size()));
        // Every cell is written by the copies below, so the store is left uninitialised.
        stores_.emplace_back(AllocateCells(newCells));
    } catch (const std::bad_alloc&) {
        dropPages();
        waiting_ = false;
        keeping_ = false;
        return false;
    }
    Cell* next = stores_.back().get();
    const size_t firstNew = kept_.size();
    for (int32_t row = r0; row <= r1; ++row)
        for (int32_t column = c0; column <= c1; ++column) {
            const size_t flag = grid_.index(column, row);
            if (keptFlag_[flag])
                continue;
            KeptPage page{column, row, grid_.cellsOf(column, row), next};
            next += size_t(page.cells.cellCount());
            kept_.push_back(page);
            keptFlag_[flag] = true;
        }
    keptCells_ += newCells;
    const auto copy = [&map](const KeptPage* first, const KeptPage* last) {
        for (const KeptPage* p = first; p != last; ++p) {
            const auto width = size_t(p->cells.width());
            CopyRows(p->copy, width, &map.at(p->cells.minX, p->cells.minY), size_t(map.width()),
                     width, size_t(p->cells.height()));
        }
    };
    const KeptPage* begin = kept_.data() + firstNew;
    // Fresh memory is faulted in as it is first written, which parallelises as well as the
    // copy itself does.
    const size_t parts = std::min<size_t>({kMaxCopyThreads, newPages, newCells / kSplitCells + 1});
    SplitWork(parts, [&](size_t i) {
        copy(begin + newPages * i / parts, begin + newPages * (i + 1) / parts);
    });
    return true;
}

std::vector<GridBounds> PageUndo::exchange(CellGrid& map) {
    // Each page clipped to the map; with the snapshot's own bounds that is the whole page.
    struct Job {
        const KeptPage* page;
        GridBounds cells;
    };
    struct Run {
        int32_t row, lastColumn;
        GridBounds cells;
    };
    // Every list the restore needs is allocated before the first cell is written (none holds
    // more than one entry a page), so that a shortage of memory throws std::bad_alloc with the
    // map and the waiting undo as they were.
    std::vector<GridBounds> written;
    std::vector<Job> jobs, sorted;
    std::vector<Run> runs;
    written.reserve(kept_.size());
    jobs.reserve(kept_.size());
    sorted.reserve(kept_.size());
    runs.reserve(kept_.size());
    if (map.empty())
        return written;
    for (const KeptPage& p : kept_) {
        if (const auto o = Overlap(p.cells, map.bounds()))
            jobs.push_back({&p, *o});
    }
    const auto run = [&map](const Job* first, const Job* last) {
        for (const Job* j = first; j != last; ++j) {
            const GridBounds& page = j->page->cells;
            const auto stride = size_t(page.width());
            Cell* from = j->page->copy + size_t(int64_t(j->cells.minY) - page.minY) * stride +
                         size_t(int64_t(j->cells.minX) - page.minX);
            SwapRows(&map.at(j->cells.minX, j->cells.minY), size_t(map.width()), from, stride,
                     size_t(j->cells.width()), size_t(j->cells.height()));
        }
    };
    const Job* begin = jobs.data();
    const size_t parts =
        std::min<size_t>({kMaxCopyThreads, jobs.size(), keptCells_ / kSplitCells + 1});
    SplitWork(parts, [&](size_t i) {
        run(begin + jobs.size() * i / parts, begin + jobs.size() * (i + 1) / parts);
    });

    // The written pages merged into few rectangles: runs along each page row first, then
    // runs of equal spans in consecutive page rows.
    sorted.assign(jobs.begin(), jobs.end());
    std::sort(sorted.begin(), sorted.end(), [](const Job& a, const Job& b) {
        return a.page->row != b.page->row ? a.page->row < b.page->row
                                          : a.page->column < b.page->column;
    });
    for (const Job& j : sorted) {
        if (!runs.empty() && runs.back().row == j.page->row &&
            runs.back().lastColumn + 1 == j.page->column &&
            runs.back().cells.maxX + int64_t(1) == j.cells.minX &&
            runs.back().cells.minY == j.cells.minY && runs.back().cells.maxY == j.cells.maxY) {
            runs.back().cells.maxX = j.cells.maxX;
            runs.back().lastColumn = j.page->column;
        } else {
            runs.push_back({j.page->row, j.page->column, j.cells});
        }
    }
    for (const Run& r : runs) {
        bool merged = false;
        for (GridBounds& w : written)
            if (w.minX == r.cells.minX && w.maxX == r.cells.maxX &&
                w.maxY + int64_t(1) == r.cells.minY) {
                w.maxY = r.cells.maxY;
                merged = true;
                break;
            }
        if (!merged)
            written.push_back(r.cells);
    }
    return written;
}

std::vector<GridBounds> PageUndo::restore(CellGrid& map) {
    if (!waiting_)
        return {};
    std::vector<GridBounds> written = exchange(map);
    waiting_ = false;
    keeping_ = false;
    dropPages();
    return written;
}

std::vector<GridBounds> PageUndo::keptRectangles() const {
    std::vector<GridBounds> rects;
    rects.reserve(kept_.size());
    for (const KeptPage& p : kept_)
        rects.push_back(p.cells);
    return rects;
}

} // namespace elev
