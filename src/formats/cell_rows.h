#pragma once

// Rows of cells of one width, south to north, each from east to west, as a grid holds them:
// a grid's cells, or those of a grid being read whose rows further north are still to come.

#include "model/cell_grid.h"

#include <cstdint>

namespace elev {

struct CellRows {
    Cell* cells = nullptr; // the east cell of row minY
    int64_t minX = 0, minY = 0, width = 0;

    static CellRows Of(CellGrid& grid) {
        return CellRows{grid.data(), grid.minX(), grid.minY(), grid.width()};
    }
    bool any() const { return cells != nullptr; }
    // Row y, from its east cell.
    Cell* row(int64_t y) const { return cells + (y - minY) * width; }
    // Cell (x, y).
    Cell* at(int64_t x, int64_t y) const { return row(y) + (x - minX); }
};

} // namespace elev
