/*
 * Copies a whole map into a kept grid and back; one flag lets each save be restored at most once.
 */
#include "support/undo_snapshot.h"

namespace elev {

void UndoSnapshot::reset(const GridBounds& mapBounds) {
    grid_ = CellGrid(mapBounds);
    waiting_ = false;
}

void UndoSnapshot::save(const CellGrid& map) {
    if (grid_.bounds() != map.bounds() || grid_.size() != map.size())
        grid_ = CellGrid(map.bounds());
    // An empty map skips the copy, yet its snapshot still waits.
    if (map.size() != 0)
        CopyCells(grid_.data(), map.data(), map.size());
    waiting_ = true;
}

std::optional<GridBounds> UndoSnapshot::restore(CellGrid& map) {
    if (!waiting_)
        return std::nullopt;
    waiting_ = false;
    return CopyOverlap(grid_, map);
}

} // namespace elev
