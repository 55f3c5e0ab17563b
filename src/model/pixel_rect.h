#pragma once

#include <cstdint>
#include <ostream>

namespace elev {

// A rectangle of pixels in toolkit order, x to the right and y downward: its left column, top
// row, width and height. Canvas, layer and picture pixels are all measured in it.
struct PixelRect {
    int64_t x = 0;
    int64_t y = 0;
    int64_t w = 0;
    int64_t h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const PixelRect& r) {
    return os << "PixelRect{" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << "}";
}

} // namespace elev
