#pragma once

#include "model/cell_grid.h"
#include "model/grid_bounds.h"
#include "tools/brush_footprint.h"

#include <optional>

namespace elev {

// The 3 x 3 smoothing kernel: the cell weighs 2, each of its eight neighbours 1, and the sum
// is divided by 10 and rounded to the nearest integer, halves to even. The result lies between
// the lowest and the highest of the nine heights, so it needs no limiting.
// (x, y) must lie strictly inside the grid so that all eight neighbours exist.
int32_t SmoothedHeight(const CellGrid& grid, int32_t x, int32_t y);

// The kernel's rounding on a weighted sum S (2 x centre + eight neighbours): nearest(S / 10).
int32_t SmoothedFromSum(int64_t weightedSum);

// Smooth pen dab: smooths the footprint cells that lie strictly inside the target (cells on its
// outermost rows and columns lack neighbours and never change). Every new height is computed from
// the heights before this dab, held inline beside the footprint, and only then written back, so
// that a dab allocates nothing. Returns the smoothed cells, in footprint order, for repainting.
// Only heights change.
Footprint SmoothPenDab(CellGrid& target, const Footprint& footprint);
Footprint SmoothPenDab(CellGrid& target, const Brush& brush, int32_t x, int32_t y);

// Smooth rectangle on the map: inside rect (the selection, clipped to the target) every cell off
// rect's own edge gets its smoothed height, computed from the heights before the click; the
// cells on rect's edge keep theirs, so only cells of rect are read. A rect one or two cells wide
// or high changes nothing. Returns the rectangle to repaint (all of it); nothing when rect misses
// the target. A scratch of SmoothRectangleScratch's bounds is used as it is; any other is
// replaced by one.
std::optional<GridBounds> SmoothRectangle(CellGrid& target, const GridBounds& rect,
                                          CellGrid& scratch);

// The bounds of the scratch grid SmoothRectangle needs for rect on target; nothing when it needs
// none. A caller that makes the scratch first can refuse for lack of memory before anything
// else has changed.
std::optional<GridBounds> SmoothRectangleScratch(const CellGrid& target, const GridBounds& rect);

// Smooth rectangle on the paste layer: fills scratch with a copy of the whole block whose inner
// cells carry their smoothed heights (edge cells, textures, rotations and holes unchanged).
// The window then installs scratch as the new paste block and redraws the layer.
void SmoothBlockInto(const CellGrid& block, CellGrid& scratch);

} // namespace elev
