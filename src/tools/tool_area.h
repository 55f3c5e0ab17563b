#pragma once

#include "model/cell_grid.h"
#include "model/grid_bounds.h"
#include "tools/brush_footprint.h"

#include <optional>
#include <string_view>

namespace elev {

// Where a tool acts and what it reports back. The tools work the same on the map (absolute
// coordinates) and on the paste block (zero-based); "the target" is whichever grid got the press.
// Pens report the cells they touched as a Footprint (in the order the window repaints them with
// DrawCell / DrawLayerCell), rectangle tools the rectangle they touched (repainted x outer,
// y inner). Nothing asks for a whole-map redraw.

// Shown with the stop icon when a rectangle tool cannot get the working memory it needs; the
// cells stay as they were.
inline constexpr std::string_view kNoMemoryForToolMessage =
    "The cells were not changed: there is not enough free memory for it.";

// True when a rectangle tool (fill, height, smooth rectangle, multiplier) acts on a press at
// (x, y) on the map: only while a selection exists and the press lies inside it.
// On the paste block the rectangle tools act on any press and use the whole block instead.
bool RectangleToolActs(bool selectionExists, const GridBounds& selection, int32_t x, int32_t y);

// The part of rect that lies in the grid; nothing when they do not overlap.
std::optional<GridBounds> ClipToGrid(const GridBounds& rect, const CellGrid& grid);

// The footprint cells that lie in the grid, in the footprint's own order.
Footprint FootprintInside(const CellGrid& grid, const Footprint& footprint);

// The footprint cells that lie strictly inside the grid (not on its outermost rows or
// columns), in the footprint's own order: the cells that have all eight neighbours.
Footprint FootprintStrictlyInside(const CellGrid& grid, const Footprint& footprint);

} // namespace elev
