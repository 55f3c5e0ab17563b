#pragma once

#include "model/cell.h"
#include "model/cell_grid.h"
#include "model/grid_bounds.h"
#include "tools/cell_pos.h"

#include <optional>
#include <span>
#include <vector>

namespace elev {

// Which attributes of the paint value are masked ("*" in their paint box) and so left alone.
struct PaintMasks {
    bool height = false;
    bool texture = false;
    bool rotation = false;
    bool hole = false;
};

// Writes the unmasked attributes of paint into cell.
void WritePaint(Cell& cell, const Cell& paint, const PaintMasks& masks);

// Pipette: the cell under the pointer, taken over whole into the paint value (all four
// attributes, whatever their range). After a pick the window shows it in all four paint boxes,
// which are then unmasked; the live preview shows the same cell without taking it over.
Cell PipettePick(const CellGrid& target, int32_t x, int32_t y);

// Pencil dab: writes the unmasked attributes into every footprint cell that lies in the target.
// Returns those cells, in footprint order, for repainting; they are returned (and must be
// repainted) even when every attribute is masked.
std::vector<CellPos> PencilDab(CellGrid& target, std::span<const CellPos> footprint,
                               const Cell& paint, const PaintMasks& masks);

// Fill rectangle: writes the unmasked attributes into every cell of rect (the selection on the
// map, the whole block on the paste layer), clipped to the target. Returns the rectangle
// written, to be repainted x outer, y inner; nothing when rect misses the target.
std::optional<GridBounds> FillRectangle(CellGrid& target, const GridBounds& rect, const Cell& paint,
                                        const PaintMasks& masks);

} // namespace elev
