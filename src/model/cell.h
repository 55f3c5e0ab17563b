#pragma once

#include <cstdint>
#include <ostream>

namespace elev {

// One terrain cell. Heights are in hundredths of the unit the user sees.
// Kept at 8 bytes so that grids stay compact and copy fast.
struct Cell {
    int32_t height = 0;
    uint8_t texture = 0;
    uint8_t rotation = 0;
    bool hole = false;
    uint8_t reserved = 0; // always 0, so that whole-cell comparisons stay meaningful

    friend bool operator==(const Cell&, const Cell&) = default;
};
static_assert(sizeof(Cell) == 8, "cells are packed into 8 bytes");

inline std::ostream& operator<<(std::ostream& os, const Cell& c) {
    return os << "Cell{h=" << c.height << " t=" << int(c.texture) << " r=" << int(c.rotation)
              << (c.hole ? " hole" : "") << "}";
}

} // namespace elev
