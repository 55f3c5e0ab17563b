#pragma once

#include "model/cell_grid.h"

namespace elev {

// A grid whose cells all differ (and differ between seeds), so that a misplaced copy shows.
inline CellGrid PatternedGrid(const GridBounds& b, int32_t seed) {
    CellGrid g(b);
    for (int32_t y = b.minY; y <= b.maxY; ++y)
        for (int32_t x = b.minX; x <= b.maxX; ++x)
            g.at(x, y) =
                Cell{seed + x * 1000 + y, uint8_t(x & 63), uint8_t(y & 3), (x + y) % 3 == 0};
    return g;
}

} // namespace elev
