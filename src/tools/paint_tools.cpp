/*
 * Moves height, texture, rotation and hole between grid cells and the paint value. The pipette
 * functions read a cell through PaintCellOf, while the pencil and the rectangle fill both write
 * through WritePaint, so a mask means the same to both. The pencil clips a list of cells, the fill
 * clips a rectangle.
 */
#include "tools/paint_tools.h"

#include "tools/tool_area.h"

namespace elev {

void WritePaint(Cell& cell, const PaintCell& paint, const PaintMask& mask) {
    // A set mask flag protects its attribute: with only mask.texture set, the height, rotation and
    // hole are written and the cell keeps its texture.
    if (!mask.height)
        cell.height = paint.height;
    if (!mask.texture)
        cell.texture = paint.texture;
    if (!mask.rotation)
        cell.rotation = paint.rotation;
    if (!mask.hole)
        cell.hole = paint.hole;
}

PaintCell PipettePick(const CellGrid& target, int32_t x, int32_t y) {
    return PaintCellOf(target.at(x, y));
}

PaintBoxTexts PipetteBoxTexts(const Cell& cell, std::string_view decimalSeparator) {
    PaintBoxTexts boxes; // all unmasked, so every box takes the cell's value
    ShowPaintCell(PaintCellOf(cell), boxes, decimalSeparator);
    return boxes;
}

Footprint PencilDab(CellGrid& target, const Footprint& footprint, const PaintCell& paint,
                    const PaintMask& mask) {
    Footprint changed = FootprintInside(target, footprint);
    // The clipping comes first, so at() is asked only for cells the grid contains.
    for (const CellPos& p : changed)
        WritePaint(target.at(p.x, p.y), paint, mask);
    return changed;
}

Footprint PencilDab(CellGrid& target, const Brush& brush, int32_t x, int32_t y,
                    const PaintCell& paint, const PaintMask& mask) {
    return PencilDab(target, BrushFootprint(brush, x, y), paint, mask);
}

std::optional<GridBounds> FillRectangle(CellGrid& target, const GridBounds& rect,
                                        const PaintCell& paint, const PaintMask& mask) {
    return ChangeCellsInRectangle(target, rect,
                                  [&paint, &mask](Cell& c) { WritePaint(c, paint, mask); });
}

} // namespace elev
