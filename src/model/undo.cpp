/*
 * Keeps one whole-map copy: save fills the buffer and sets the waiting flag, restore writes it
 * back once, and reset clears the flag.
 */
#include "model/undo.h"

#include "model/cell_copy.h"

#include <algorithm>
#include <cstring>

namespace elev {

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
    // Leaving at maxY before the increment keeps y from overflowing when maxY is the largest
    // int32_t.
    for (int32_t y = o->minY;; ++y) {
        std::memcpy(&to.at(o->minX, y), &from.at(o->minX, y), n * sizeof(Cell));
        if (y == o->maxY)
            break;
    }
    return o;
}

void UndoSnapshot::reset(const GridBounds& mapBounds) {
    grid_ = CellGrid(mapBounds);
    waiting_ = false;
}

void UndoSnapshot::save(const CellGrid& map) {
    if (grid_.bounds() != map.bounds() || grid_.size() != map.size())
        grid_ = CellGrid(map.bounds());
    if (map.size() != 0)
        CopyCells(grid_.data(), map.data(), map.size());
    waiting_ = true;
}

std::optional<GridBounds> UndoSnapshot::restore(CellGrid& map) {
    if (!waiting_)
        return std::nullopt;
    // Cleared even when nothing overlaps, so a second restore needs a new save; the buffer stays
    // allocated for it.
    waiting_ = false;
    return CopyOverlap(grid_, map);
}

} // namespace elev
