#pragma once

#include <cstdint>

namespace elev {

// A point of the map plane in canvas coordinates (x grows west, y grows north): a cell, or a
// whole-number place such as a layer's edge or a press point.
struct CellPoint {
    int64_t x = 0;
    int64_t y = 0;
    friend bool operator==(const CellPoint&, const CellPoint&) = default;
};

// A box of whole cells in canvas coordinates: `left` and `top` are its west and north edges
// (it covers the columns left - width .. left - 1 and the rows top - height .. top - 1).
// The paste layer's place and the outlines drawn over the map are such boxes.
struct CanvasBox {
    int64_t left = 0;
    int64_t top = 0;
    int64_t width = 0;
    int64_t height = 0;
    friend bool operator==(const CanvasBox&, const CanvasBox&) = default;
};

} // namespace elev
