#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <optional>
#include <ostream>

namespace elev {

// Inclusive bounds of a grid in absolute cell coordinates.
// x grows to the west (MaxX is the west edge), y to the north (MaxY is the north edge).
struct GridBounds {
    int32_t minX = 0;
    int32_t maxX = 0;
    int32_t minY = 0;
    int32_t maxY = 0;

    int64_t width() const { return int64_t(maxX) - minX + 1; }
    int64_t height() const { return int64_t(maxY) - minY + 1; }
    int64_t cellCount() const { return width() * height(); }
    bool contains(int64_t x, int64_t y) const {
        return x >= minX && x <= maxX && y >= minY && y <= maxY;
    }

    friend bool operator==(const GridBounds&, const GridBounds&) = default;
};

inline std::ostream& operator<<(std::ostream& os, const GridBounds& b) {
    return os << "GridBounds{x " << b.minX << ".." << b.maxX << ", y " << b.minY << ".." << b.maxY
              << "}";
}

// A 64-bit coordinate held to the 32-bit range (cells far off a map, a layer's far edges).
inline int32_t Saturate32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The cells two bounds share, or nothing.
inline std::optional<GridBounds> Overlap(const GridBounds& a, const GridBounds& b) {
    const GridBounds o{std::max(a.minX, b.minX), std::min(a.maxX, b.maxX), std::max(a.minY, b.minY),
                       std::min(a.maxY, b.maxY)};
    if (o.minX > o.maxX || o.minY > o.maxY)
        return std::nullopt;
    return o;
}

// The largest grid the editor agrees to allocate: 16384 x 16384 cells (2 GiB of cells).
// Files asking for more are refused before anything is allocated.
inline constexpr int64_t kMaxGridCells = int64_t(1) << 28;

} // namespace elev
