#pragma once

#include "model/cell_grid.h"
#include "model/grid_bounds.h"
#include "tools/brush_footprint.h"

#include <cstdint>
#include <optional>

namespace elev {

// h + step, computed without overflow and held within kLowestHeight..kHighestHeight.
// A negative step lowers.
int32_t RaisedHeight(int32_t h, int32_t step);

// Height pen dab: raises every footprint cell that lies in the target by step. Returns those
// cells, in footprint order, for repainting (also when step is 0). Only heights change.
Footprint HeightPenDab(CellGrid& target, const Footprint& footprint, int32_t step);
Footprint HeightPenDab(CellGrid& target, const Brush& brush, int32_t x, int32_t y, int32_t step);

// Height rectangle: raises every cell of rect (the selection on the map, the whole block on the
// paste layer), clipped to the target, once. Returns the rectangle to repaint; nothing when rect
// misses the target.
std::optional<GridBounds> HeightRectangle(CellGrid& target, const GridBounds& rect, int32_t step);

} // namespace elev
