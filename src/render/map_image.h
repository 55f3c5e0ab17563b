#pragma once

#include "model/cell_grid.h"
#include "render/cell_colour.h"
#include "render/cell_pixels.h"
#include "render/relief.h"

#include <cstddef>
#include <cstdint>

namespace elev {

// Colours every cell of a grid into a one-pixel-per-cell 0xFFRRGGBB image whose top-left
// pixel is cell (MaxX, MaxY) and bottom-right pixel cell (MinX, MinY).
// strideInPixels is the distance between image rows.
void ColourGrid(const CellGrid& grid, MapMode mode, int32_t zeroLevel, uint32_t* pixels,
                ptrdiff_t strideInPixels);

// The same for the cells of `part` alone (clipped to the grid), into the image of the whole
// grid, with the colouring and the tables of `colours`.
void ColourGridPart(const CellGrid& grid, const GridBounds& part, CellPixels& colours,
                    uint32_t* pixels, ptrdiff_t strideInPixels);

// The same with relief shading and contour lines over the colours (as without when both are
// off). A part's shades and lines depend on the cells around it: a caller recolouring what an
// edit changed passes ReliefReach of the change.
void ColourGrid(const CellGrid& grid, MapMode mode, int32_t zeroLevel, const ReliefOptions& relief,
                uint32_t* pixels, ptrdiff_t strideInPixels);
void ColourGridPart(const CellGrid& grid, const GridBounds& part, CellPixels& colours,
                    const ReliefOptions& relief, uint32_t* pixels, ptrdiff_t strideInPixels);

} // namespace elev
