/*
 * Tests whether a rectangle tool acts on a press, and filters footprints against a grid without
 * changing their order.
 */
#include "tools/tool_area.h"

#include <algorithm>

namespace elev {

bool RectangleToolActs(bool selectionExists, const GridBounds& selection, int32_t x, int32_t y) {
    return selectionExists && selection.contains(x, y);
}

Footprint FootprintInside(const CellGrid& grid, const Footprint& footprint) {
    Footprint inside;
    for (const CellPos& p : footprint)
        if (grid.contains(p.x, p.y))
            inside.push_back(p);
    return inside;
}

Footprint FootprintStrictlyInside(const CellGrid& grid, const Footprint& footprint) {
    Footprint inside;
    // Leaves before the edge coordinates are read, as an empty grid has no cells to bound.
    if (grid.empty())
        return inside;
    // The comparisons are strict to drop the edge: in a grid running from 0 to 4 both ways, only
    // coordinates 1 to 3 pass.
    for (const CellPos& p : footprint)
        if (p.x > grid.minX() && p.x < grid.maxX() && p.y > grid.minY() && p.y < grid.maxY())
            inside.push_back(p);
    return inside;
}

} // namespace elev
