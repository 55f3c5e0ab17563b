#pragma once

#include <cstdint>
#include <ostream>

namespace elev {

// One cell coordinate pair: absolute on the map, zero-based on the paste block.
// The tools report the cells they changed as lists of these, in the order the window
// repaints them.
struct CellPos {
    int32_t x = 0;
    int32_t y = 0;

    friend bool operator==(const CellPos&, const CellPos&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const CellPos& p) {
    return os << "(" << p.x << ", " << p.y << ")";
}

} // namespace elev
