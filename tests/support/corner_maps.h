#pragma once

// Small maps placed at the four corners of the 32-bit cell coordinates, where a loop that
// counts rows or columns up to the last one runs past it, and a map of the same cells at the
// origin to compare them with.

#include "model/cell_grid.h"

#include <climits>
#include <ostream>

namespace elev {

struct CornerMap {
    const char* name;
    GridBounds bounds;
};

inline constexpr int32_t kCornerMapWidth = 20, kCornerMapHeight = 12;

inline constexpr CornerMap kCornerMaps[] = {
    {"southeast",
     {INT32_MIN, INT32_MIN + kCornerMapWidth - 1, INT32_MIN, INT32_MIN + kCornerMapHeight - 1}},
    {"northeast",
     {INT32_MIN, INT32_MIN + kCornerMapWidth - 1, INT32_MAX - kCornerMapHeight + 1, INT32_MAX}},
    {"southwest",
     {INT32_MAX - kCornerMapWidth + 1, INT32_MAX, INT32_MIN, INT32_MIN + kCornerMapHeight - 1}},
    {"northwest",
     {INT32_MAX - kCornerMapWidth + 1, INT32_MAX, INT32_MAX - kCornerMapHeight + 1, INT32_MAX}},
};

inline void PrintTo(const CornerMap& c, std::ostream* os) {
    *os << c.name;
}

// Heights, textures and rotations that differ from cell to cell and a few holes, numbered
// from the south-east corner, so that the same cells come at any place.
inline CellGrid CornerPattern(const GridBounds& b) {
    CellGrid g(b);
    int n = 0;
    for (int64_t y = b.minY; y <= b.maxY; ++y)
        for (int64_t x = b.minX; x <= b.maxX; ++x, ++n) {
            Cell& c = g.at(int32_t(x), int32_t(y));
            c.height = n * 97 - 9000;
            c.hole = n % 11 == 5;
            if (!c.hole) {
                c.texture = uint8_t(n % 60);
                c.rotation = uint8_t(n % 4);
            }
        }
    return g;
}

// The same cells with their south-east corner at (0, 0).
inline CellGrid CornerPatternAtOrigin() {
    return CornerPattern(GridBounds{0, kCornerMapWidth - 1, 0, kCornerMapHeight - 1});
}

} // namespace elev
