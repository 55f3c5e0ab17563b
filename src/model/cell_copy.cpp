#include "model/cell_copy.h"

#include "model/split_work.h"
#include "model/work_threads.h"

#include <algorithm>
#include <cstring>

namespace elev {

namespace {
// Below this more threads cost more than they save.
constexpr size_t kSplitBytes = size_t(4) << 20;
// The share of one thread's turn.
constexpr size_t kPieceCells = (size_t(8) << 20) / sizeof(Cell);
} // namespace

void CopyCells(Cell* to, const Cell* from, size_t count) {
    if (count == 0)
        return; // an empty run may come with null pointers, which memcpy must not see
    const size_t bytes = count * sizeof(Cell);
    if (bytes < kSplitBytes) {
        std::memcpy(to, from, bytes);
        return;
    }
    // Pieces on a few threads, which also share the faults of fresh pages: those cost more
    // than the copying itself when the system has to find the memory first.
    const size_t pieces = (count + kPieceCells - 1) / kPieceCells;
    RunOnThreads(pieces, std::min(WorkThreads(), 8u), [&](size_t i, unsigned) {
        const size_t first = i * kPieceCells;
        std::memcpy(to + first, from + first, std::min(kPieceCells, count - first) * sizeof(Cell));
    });
}

CellGrid CopyOfGrid(const CellGrid& grid) {
    if (grid.empty())
        return CellGrid(); // an empty grid's bounds name no cells
    CellGrid copy(grid.bounds());
    CopyCells(copy.data(), grid.data(), grid.size());
    return copy;
}

std::optional<GridBounds> CopyOverlap(const CellGrid& from, CellGrid& to) {
    if (from.empty() || to.empty())
        return std::nullopt;
    const auto o = Overlap(from.bounds(), to.bounds());
    if (!o)
        return std::nullopt;
    const size_t n = static_cast<size_t>(o->width());
    if (o->width() == from.bounds().width() && o->width() == to.bounds().width()) {
        // Whole rows on both sides: the overlap is one contiguous run of cells.
        CopyCells(&to.at(o->minX, o->minY), &from.at(o->minX, o->minY),
                  n * static_cast<size_t>(o->height()));
        return o;
    }
    for (int32_t y = o->minY;; ++y) {
        std::memcpy(&to.at(o->minX, y), &from.at(o->minX, y), n * sizeof(Cell));
        if (y == o->maxY)
            break;
    }
    return o;
}

} // namespace elev
