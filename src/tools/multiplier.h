#pragma once

#include "model/cell_grid.h"
#include "model/grid_bounds.h"

#include <cstdint>
#include <optional>

namespace elev {

// The multiplier's new height for a cell of height h, zero level z and factor f:
// f (widened to double) x (h - z) + z, rounded to the nearest integer with halves to even,
// then held within kLowestHeight..kHighestHeight. A factor that is not finite leaves the
// height as it is.
int32_t MultipliedHeight(int32_t h, int32_t zero, float factor);

// Scales every cell of rect (the selection on the map, edges included, or the whole paste
// block), clipped to the target. Returns the rectangle to repaint, x outer, y inner; nothing
// when rect misses the target. Only heights change.
std::optional<GridBounds> MultiplyRectangle(CellGrid& target, const GridBounds& rect, int32_t zero,
                                            float factor);

} // namespace elev
