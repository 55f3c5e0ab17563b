#include "model/cell_copy.h"

#include "model/split_work.h"
#include "model/work_threads.h"

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

namespace elev {

namespace {
// Below this a second thread costs more than it saves.
constexpr size_t kSplitBytes = size_t(4) << 20;
} // namespace

void CopyCells(Cell* to, const Cell* from, size_t count) {
    if (count == 0)
        return; // an empty run may come with null pointers, which memcpy must not see
    const size_t bytes = count * sizeof(Cell);
    if (bytes < kSplitBytes) {
        std::memcpy(to, from, bytes);
        return;
    }
    const size_t half = count / 2;
    try {
        std::thread upper(
            [=] { std::memcpy(to + half, from + half, (count - half) * sizeof(Cell)); });
        std::memcpy(to, from, half * sizeof(Cell));
        upper.join();
    } catch (const std::system_error&) {
        // No thread to be had: copy on this one.
        std::memcpy(to, from, bytes);
    }
}

CellGrid CopyOfGrid(const CellGrid& grid) {
    if (grid.empty())
        return CellGrid(); // an empty grid's bounds name no cells
    CellGrid copy(grid.bounds());
    // The copy's pages are fresh: the threads share their faults, which cost more than the
    // copying itself when the system has to find the memory first.
    constexpr size_t kPieceCells = (size_t(8) << 20) / sizeof(Cell);
    const size_t pieces = (grid.size() + kPieceCells - 1) / kPieceCells;
    RunOnThreads(pieces, std::min(WorkThreads(), 8u), [&](size_t i, unsigned) {
        const size_t first = i * kPieceCells;
        const size_t count = std::min(kPieceCells, grid.size() - first);
        std::memcpy(copy.data() + first, grid.data() + first, count * sizeof(Cell));
    });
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
