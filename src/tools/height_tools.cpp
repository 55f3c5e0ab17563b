/*
 * Adds a step to cell heights under a pen or in a rectangle, with both paths going through
 * RaisedHeight so that they share its limits.
 */
#include "tools/height_tools.h"

#include "tools/height_limits.h"
#include "tools/tool_area.h"

namespace elev {

int32_t RaisedHeight(int32_t h, int32_t step) {
    // The sum is taken in 64 bits and then limited: 32700 + 100 gives 32767.
    return LimitHeight(int64_t(h) + step);
}

Footprint HeightPenDab(CellGrid& target, const Footprint& footprint, int32_t step) {
    // Clipping comes first, because the loop accesses the target at each remaining position.
    Footprint changed = FootprintInside(target, footprint);
    for (const CellPos& p : changed) {
        Cell& c = target.at(p.x, p.y);
        c.height = RaisedHeight(c.height, step);
    }
    return changed;
}

Footprint HeightPenDab(CellGrid& target, const Brush& brush, int32_t x, int32_t y, int32_t step) {
    return HeightPenDab(target, BrushFootprint(brush, x, y), step);
}

std::optional<GridBounds> HeightRectangle(CellGrid& target, const GridBounds& rect, int32_t step) {
    return ChangeCellsInRectangle(target, rect,
                                  [step](Cell& c) { c.height = RaisedHeight(c.height, step); });
}

} // namespace elev
