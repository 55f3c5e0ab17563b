#pragma once

#include "formats/heightmap_layout.h"
#include "model/cell_grid.h"

#include <algorithm>
#include <cstdint>

namespace elev {

// Writes row `row` of the map's picture as an export lays it out into out[0 .. width): the
// map's rows from north to south, each from west to east, mirrored as `layout` says, then
// padded by repeating the last column to the right and, below the map, its last row. Each
// sample is sampleOf(cell). Returns false for a row of the padding below the map (a repeat
// of its last row) and for an empty map, which writes nothing.
template <typename Sample, typename SampleOf>
bool FillPictureRow(const CellGrid& map, const PictureLayout& layout, int32_t width, int32_t row,
                    Sample* out, const SampleOf& sampleOf) {
    const int32_t w = map.width(), h = map.height();
    if (w <= 0 || h <= 0)
        return false;
    const int32_t down = std::min(row, h - 1);
    // Counted in 64 bits: the south edge may be the lowest 32-bit row.
    const int64_t y = layout.flipY ? int64_t(map.minY()) + down : int64_t(map.maxY()) - down;
    // A map row runs east to west, from MinX up to MaxX.
    const Cell* cells = map.row(int32_t(y));
    if (layout.flipX)
        for (int32_t c = 0; c < w; ++c)
            out[c] = sampleOf(cells[c]);
    else
        for (int32_t c = 0; c < w; ++c)
            out[c] = sampleOf(cells[w - 1 - c]);
    std::fill(out + w, out + std::max(w, width), out[w - 1]);
    return down == row;
}

} // namespace elev
