#pragma once

#include "model/cell.h"
#include "model/cell_grid.h"
#include "model/grid_bounds.h"

#include <cstddef>
#include <optional>

namespace elev {

// Copies count cells. A whole-map copy (the undo snapshot and its restore, the journal's
// snapshots) is bound by memory bandwidth and by the faults of fresh pages, which one core does
// not keep up with: large copies are cut into pieces copied on a few short-lived threads,
// joined before returning.
void CopyCells(Cell* to, const Cell* from, size_t count);

// A copy of the whole grid, made as CopyCells copies.
CellGrid CopyOfGrid(const CellGrid& grid);

// Copies the cells of `from` into `to` over the overlap of their bounds; returns the overlap,
// nothing when either grid is empty or they do not overlap.
std::optional<GridBounds> CopyOverlap(const CellGrid& from, CellGrid& to);

} // namespace elev
