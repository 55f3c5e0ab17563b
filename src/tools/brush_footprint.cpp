/*
 * Works out which cells a brush touches around a centre. Both BrushFootprint overloads run the
 * same enumeration, which asks BrushCovers about each offset and then a filter about the resulting
 * cell. They differ just in that filter, so the order of the cells is the same with and without
 * clipping.
 */
#include "tools/brush_footprint.h"

#include <limits>

namespace elev {

std::string_view BrushShapeText(BrushShape shape) {
    return shape == BrushShape::Disc ? "c" : "r";
}

BrushShape BrushShapeFromText(std::string_view text) {
    return text == "c" ? BrushShape::Disc : BrushShape::Square;
}

int32_t Brush::radius() const {
    // An even size loses a cell: size 4 gives (4 - 1) / 2 = 1, so it covers 3 cells across.
    const int s = size < 1 ? 1 : (size > kMaxBrushSize ? kMaxBrushSize : size);
    return (s - 1) / 2;
}

bool BrushCovers(const Brush& brush, int32_t dx, int32_t dy) {
    const int32_t r = brush.radius();
    if (dx < -r || dx > r || dy < -r || dy > r)
        return false;
    // With r = 1 the disc drops the corners (1 + 1 > 1) and keeps 5 cells.
    return brush.shape != BrushShape::Disc || dx * dx + dy * dy <= r * r;
}

namespace {

// Footprint::push_back does not check its capacity; the radius limit of 5 keeps n at 11 and the
// result within 121 cells.
template <typename Keep> Footprint Enumerate(const Brush& brush, int32_t x, int32_t y, Keep keep) {
    Footprint out;
    const int32_t r = brush.radius();
    const int32_t n = 2 * r + 1;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t dx = r - i;
        // 64-bit, so that a centre near the 32-bit limits cannot overflow before keep has judged
        // the cell.
        const int64_t cx = int64_t(x) + dx;
        for (int32_t j = 0; j < n; ++j) {
            const int32_t dy = r - j;
            if (!BrushCovers(brush, dx, dy))
                continue;
            const int64_t cy = int64_t(y) + dy;
            if (keep(cx, cy))
                out.push_back({static_cast<int32_t>(cx), static_cast<int32_t>(cy)});
        }
    }
    return out;
}

} // namespace

Footprint BrushFootprint(const Brush& brush, int32_t x, int32_t y) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    return Enumerate(brush, x, y, [](int64_t cx, int64_t cy) {
        return cx >= lo && cx <= hi && cy >= lo && cy <= hi;
    });
}

Footprint BrushFootprint(const Brush& brush, int32_t x, int32_t y, const GridBounds& clip) {
    return Enumerate(brush, x, y,
                     [&clip](int64_t cx, int64_t cy) { return clip.contains(cx, cy); });
}

} // namespace elev
