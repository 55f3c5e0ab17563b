#pragma once

#include "tools/brush_footprint.h"

#include <vector>

namespace elev::testing {

// The pen footprint of a disc or square brush of `size` around (x, y).
inline Footprint Pen(int32_t x, int32_t y, int size, bool disc) {
    return BrushFootprint(Brush{disc ? BrushShape::Disc : BrushShape::Square, uint8_t(size)}, x, y);
}

inline std::vector<CellPos> Cells(const Footprint& f) {
    return {f.begin(), f.end()};
}

inline bool Lists(const Footprint& f, CellPos p) {
    for (const CellPos& c : f)
        if (c == p)
            return true;
    return false;
}

} // namespace elev::testing
