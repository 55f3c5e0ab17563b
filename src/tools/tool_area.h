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

// Shown with the stop icon when a rectangle tool cannot get the working memory it needs, or
// Rotate or a flip has no room for the new block; the cells stay as they were.
inline constexpr std::string_view kNoMemoryForToolMessage =
    "The cells were not changed: there is not enough free memory for it.";

// True when a rectangle tool (fill, height, smooth rectangle, multiplier) acts on a press at
// (x, y) on the map: only while a selection exists and the press lies inside it.
// On the paste block the rectangle tools act on any press and use the whole block instead.
bool RectangleToolActs(bool selectionExists, const GridBounds& selection, int32_t x, int32_t y);

// Calls change(cell) on every cell of rect that lies in the target, row by row, and returns
// that part of rect; nothing (and no call) when they do not overlap or the target is empty.
template <typename ChangeCell>
std::optional<GridBounds> ChangeCellsInRectangle(CellGrid& target, const GridBounds& rect,
                                                 ChangeCell change) {
    const std::optional<GridBounds> area = target.cellsIn(rect);
    if (!area)
        return std::nullopt;
    // 64-bit row counter: a map's north row may be the last 32-bit coordinate.
    for (int64_t y = area->minY; y <= area->maxY; ++y) {
        Cell* row = target.row(int32_t(y)) + (int64_t(area->minX) - target.minX());
        for (int64_t i = 0; i < area->width(); ++i)
            change(row[i]);
    }
    return area;
}

// The footprint cells that lie in the grid, in the footprint's own order.
Footprint FootprintInside(const CellGrid& grid, const Footprint& footprint);

// The footprint cells that lie strictly inside the grid (not on its outermost rows or
// columns), in the footprint's own order: the cells that have all eight neighbours.
Footprint FootprintStrictlyInside(const CellGrid& grid, const Footprint& footprint);

} // namespace elev
