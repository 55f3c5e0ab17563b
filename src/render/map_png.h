#pragma once

#include "formats/png_image.h"
#include "model/cell_grid.h"
#include "render/cell_colour.h"
#include "render/relief.h"

#include <cstdint>

namespace elev {

// The PNG pictures of a whole map that `render` writes, one pixel per cell with the top-left
// pixel the cell (MaxX, MaxY), on `threads` threads (0: the core's WorkThreads()).

// The colours of ColourGrid as an 8-bit RGB picture. Without relief and contours each band of
// rows is coloured by the writer's thread that compresses it, while it compresses it, so that
// the whole picture is never held; with them the picture is coloured whole first, since a
// row's shades and lines depend on the rows around it.
PngEncodeResult MapColourPng(const CellGrid& grid, MapMode mode, int32_t zeroLevel,
                             const ReliefOptions& relief, unsigned threads = 0);

// The shade and contour lines of ReliefGrey as an 8-bit gray picture.
PngEncodeResult MapReliefPng(const CellGrid& grid, const ReliefOptions& relief,
                             unsigned threads = 0);

} // namespace elev
