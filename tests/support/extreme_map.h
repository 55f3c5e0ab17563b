#pragma once

#include "model/cell_grid.h"

#include <random>

namespace elev {

// Heights from one end of the 16-bit range to the other beside each other, cliffs, flats and
// holes: what the shading's arithmetic has to bear.
inline CellGrid ExtremeMap(const GridBounds& b, uint32_t seed) {
    std::mt19937 rng(seed);
    CellGrid g(b);
    for (int32_t y = b.minY; y <= b.maxY; ++y)
        for (int32_t x = b.minX; x <= b.maxX; ++x) {
            Cell& c = g.at(x, y);
            switch (rng() % 4) {
            case 0:
                c.height = -32768;
                break;
            case 1:
                c.height = 32767;
                break;
            case 2:
                c.height = int32_t(rng() % 65536) - 32768;
                break;
            default:
                c.height = (x + y) % 7 * 1000;
                break;
            }
            c.hole = rng() % 5 == 0;
        }
    return g;
}

} // namespace elev
