#pragma once

#include "model/cell.h"
#include "model/cell_grid.h"
#include "model/grid_bounds.h"
#include "tools/brush_footprint.h"
#include "tools/paint_cell.h"

#include <optional>
#include <string_view>

namespace elev {

// Writes the attributes of paint that the mask leaves free into cell.
void WritePaint(Cell& cell, const PaintCell& paint, const PaintMask& mask);

// Pipette: the cell under the pointer as the new paint value (all four attributes, whatever
// their range). After a pick the window writes it into all four paint boxes, which are then
// unmasked, and drops the pipette; the live preview shows the same value without storing it.
PaintCell PipettePick(const CellGrid& target, int32_t x, int32_t y);

// What the four paint boxes show for the pipette's pick and its live preview of a cell: its
// height / 100, texture, rotation and "Hole" / "No Hole", every box unmasked.
PaintBoxTexts PipetteBoxTexts(const Cell& cell, std::string_view decimalSeparator);

// Pencil dab: writes the unmasked attributes into every footprint cell that lies in the target.
// Returns those cells, in footprint order, for repainting; they are returned (and must be
// repainted) even when every attribute is masked.
Footprint PencilDab(CellGrid& target, const Footprint& footprint, const PaintCell& paint,
                    const PaintMask& mask);
Footprint PencilDab(CellGrid& target, const Brush& brush, int32_t x, int32_t y,
                    const PaintCell& paint, const PaintMask& mask);

// Fill rectangle: writes the unmasked attributes into every cell of rect (the selection on the
// map, the whole block on the paste layer), clipped to the target. Returns the rectangle
// written, to be repainted x outer, y inner; nothing when rect misses the target.
std::optional<GridBounds> FillRectangle(CellGrid& target, const GridBounds& rect,
                                        const PaintCell& paint, const PaintMask& mask);

} // namespace elev
