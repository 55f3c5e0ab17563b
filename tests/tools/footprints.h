#pragma once

#include "tools/cell_pos.h"

#include <vector>

namespace elev::testing {

// The pen footprint around (x, y): the square of side `size`, or for a disc only the cells
// with dx^2 + dy^2 <= r^2, listed column by column from (x + r, y + r) down.
inline std::vector<CellPos> Footprint(int32_t x, int32_t y, int size, bool disc) {
    const int r = (size - 1) / 2;
    std::vector<CellPos> cells;
    for (int i = 0; i < size; ++i)
        for (int j = 0; j < size; ++j) {
            const int dx = r - i, dy = r - j;
            if (disc && dx * dx + dy * dy > r * r)
                continue;
            cells.push_back({x + dx, y + dy});
        }
    return cells;
}

} // namespace elev::testing
