#include "tools/paint_tools.h"

#include "tools/tool_area.h"

namespace elev {

void WritePaint(Cell& cell, const Cell& paint, const PaintMasks& masks) {
    if (!masks.height)
        cell.height = paint.height;
    if (!masks.texture)
        cell.texture = paint.texture;
    if (!masks.rotation)
        cell.rotation = paint.rotation;
    if (!masks.hole)
        cell.hole = paint.hole;
}

Cell PipettePick(const CellGrid& target, int32_t x, int32_t y) {
    return target.at(x, y);
}

std::vector<CellPos> PencilDab(CellGrid& target, std::span<const CellPos> footprint,
                               const Cell& paint, const PaintMasks& masks) {
    std::vector<CellPos> changed = FootprintInside(target, footprint);
    for (const CellPos& p : changed)
        WritePaint(target.at(p.x, p.y), paint, masks);
    return changed;
}

std::optional<GridBounds> FillRectangle(CellGrid& target, const GridBounds& rect, const Cell& paint,
                                        const PaintMasks& masks) {
    const std::optional<GridBounds> area = ClipToGrid(rect, target);
    if (!area)
        return std::nullopt;
    for (int32_t y = area->minY; y <= area->maxY; ++y) {
        Cell* row = target.row(y) + (int64_t(area->minX) - target.minX());
        for (int64_t i = 0; i < area->width(); ++i)
            WritePaint(row[i], paint, masks);
    }
    return area;
}

} // namespace elev
