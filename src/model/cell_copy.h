#pragma once

#include "model/cell.h"
#include "model/cell_grid.h"
#include "model/grid_bounds.h"

#include <cstddef>
#include <optional>

namespace elev {

// Copies count cells. A whole-map copy (the undo snapshot and its restore) is bound by memory
// bandwidth, which one core does not fill: large copies are split in two halves, one of them
// copied on a short-lived second thread that is joined before returning.
void CopyCells(Cell* to, const Cell* from, size_t count);

// A copy of the whole grid, made on several threads (the journal's snapshots of the map).
CellGrid CopyOfGrid(const CellGrid& grid);

// Copies the cells of `from` into `to` over the overlap of their bounds; returns the overlap,
// nothing when either grid is empty or they do not overlap.
std::optional<GridBounds> CopyOverlap(const CellGrid& from, CellGrid& to);

} // namespace elev
