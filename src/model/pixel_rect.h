#pragma once

#include <cstdint>
#include <ostream>

namespace elev {

// A pixel in toolkit order: its column counted to the right and its row counted downward.
struct PixelPoint {
    int64_t x = 0;
    int64_t y = 0;
    friend bool operator==(const PixelPoint&, const PixelPoint&) = default;
};

// A rectangle of pixels in toolkit order, x to the right and y downward: its left column, top
// row, width and height. Canvas, layer and picture pixels are all measured in it.
struct PixelRect {
    int64_t x = 0;
    int64_t y = 0;
    int64_t w = 0;
    int64_t h = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const PixelPoint& p) {
    return os << "PixelPoint{" << p.x << ", " << p.y << "}";
}

inline std::ostream& operator<<(std::ostream& os, const PixelRect& r) {
    return os << "PixelRect{" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << "}";
}

} // namespace elev
