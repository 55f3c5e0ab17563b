#include "tools/smooth_tools.h"

#include "model/rounding.h"
#include "tools/tool_area.h"

#include <algorithm>
#include <array>

namespace elev {
namespace {

// Sum of the kernel at column offset i of row `mid`, with `below` and `above` the rows south
// and north of it, all three pointing at the same column.
int64_t KernelSum(const Cell* below, const Cell* mid, const Cell* above, int64_t i) {
    return int64_t(below[i - 1].height) + below[i].height + below[i + 1].height +
           mid[i - 1].height + 2 * int64_t(mid[i].height) + mid[i + 1].height +
           above[i - 1].height + above[i].height + above[i + 1].height;
}

// Writes the smoothed heights of the cells of `area` that lie off its edge into `scratch`
// (whose bounds equal area), reading `source`. Edge cells of scratch are left untouched.
void SmoothInnerCells(const CellGrid& source, const GridBounds& area, CellGrid& scratch) {
    if (area.width() < 3 || area.height() < 3)
        return;
    const int64_t offset = int64_t(area.minX) - source.minX();
    for (int32_t y = area.minY + 1; y < area.maxY; ++y) {
        const Cell* below = source.row(y - 1) + offset;
        const Cell* mid = source.row(y) + offset;
        const Cell* above = source.row(y + 1) + offset;
        Cell* out = scratch.row(y);
        for (int64_t i = 1; i + 1 < area.width(); ++i)
            out[i].height = SmoothedFromSum(KernelSum(below, mid, above, i));
    }
}

} // namespace

int32_t SmoothedFromSum(int64_t weightedSum) {
    return static_cast<int32_t>(nearest(static_cast<double>(weightedSum) / 10.0));
}

int32_t SmoothedHeight(const CellGrid& grid, int32_t x, int32_t y) {
    const int64_t i = int64_t(x) - grid.minX();
    return SmoothedFromSum(KernelSum(grid.row(y - 1), grid.row(y), grid.row(y + 1), i));
}

Footprint SmoothPenDab(CellGrid& target, const Footprint& footprint) {
    Footprint cells = FootprintStrictlyInside(target, footprint);
    std::array<int32_t, Footprint::kCapacity> heights;
    for (size_t k = 0; k < cells.size(); ++k)
        heights[k] = SmoothedHeight(target, cells[k].x, cells[k].y);
    for (size_t k = 0; k < cells.size(); ++k)
        target.at(cells[k].x, cells[k].y).height = heights[k];
    return cells;
}

Footprint SmoothPenDab(CellGrid& target, const Brush& brush, int32_t x, int32_t y) {
    return SmoothPenDab(target, BrushFootprint(brush, x, y));
}

std::optional<GridBounds> SmoothRectangleScratch(const CellGrid& target, const GridBounds& rect) {
    const std::optional<GridBounds> area = target.cellsIn(rect);
    if (!area || area->width() < 3 || area->height() < 3)
        return std::nullopt;
    return area;
}

std::optional<GridBounds> SmoothRectangle(CellGrid& target, const GridBounds& rect,
                                          CellGrid& scratch) {
    const std::optional<GridBounds> area = target.cellsIn(rect);
    if (!area)
        return std::nullopt;
    if (area->width() < 3 || area->height() < 3)
        return area;
    // Every cell the smoothing reads back from the scratch is written first, so one made
    // ahead serves as it is.
    if (scratch.empty() || scratch.bounds() != *area) {
        scratch = CellGrid();
        scratch = CellGrid(*area);
    }
    SmoothInnerCells(target, *area, scratch);
    const int64_t offset = int64_t(area->minX) - target.minX();
    for (int32_t y = area->minY + 1; y < area->maxY; ++y) {
        Cell* row = target.row(y) + offset;
        const Cell* smoothed = scratch.row(y);
        for (int64_t i = 1; i + 1 < area->width(); ++i)
            row[i].height = smoothed[i].height;
    }
    return area;
}

void SmoothBlockInto(const CellGrid& block, CellGrid& scratch) {
    scratch = block;
    if (!block.empty())
        SmoothInnerCells(block, block.bounds(), scratch);
}

} // namespace elev
