#pragma once

#include "model/grid_bounds.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace elev {

// "r" gives a square footprint, "c" a disc; the panel starts with the disc.
enum class BrushShape : uint8_t { Disc, Square };

// The brush's text as the palette names it: "c" or "r".
std::string_view BrushShapeText(BrushShape shape);
// Only "c" is a disc; every other text gives the full square.
BrushShape BrushShapeFromText(std::string_view text);

// The sizes the palette offers: 1, 3, 5, 7, 9 and 11 cells across.
inline constexpr uint8_t kBrushSizes[] = {1, 3, 5, 7, 9, 11};
inline constexpr uint8_t kMaxBrushSize = 11;

// BrushShape and BrushSize together, as the palette holds them.
struct Brush {
    BrushShape shape = BrushShape::Disc;
    uint8_t size = 1;

    // (size - 1) / 2, 0..5. Sizes outside the palette's are taken as the nearest valid one
    // below, so that a footprint never exceeds 11 x 11 cells.
    int32_t radius() const;

    friend bool operator==(const Brush&, const Brush&) = default;
};

// A cell of a grid. 32-bit like the grids' own coordinates, unlike the 64-bit CellPoint of the
// canvas (which also reaches places off the map), so that a Footprint stays small.
struct CellPos {
    int32_t x = 0;
    int32_t y = 0;
    friend bool operator==(const CellPos&, const CellPos&) = default;
};

// The cells a pen touches around its centre, held inline (at most 11 x 11 cells) so that a dab
// allocates nothing.
class Footprint {
  public:
    static constexpr size_t kCapacity = size_t(kMaxBrushSize) * kMaxBrushSize;

    const CellPos* begin() const { return cells_.data(); }
    const CellPos* end() const { return cells_.data() + count_; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const CellPos& operator[](size_t i) const { return cells_[i]; }

    void push_back(CellPos c) { cells_[count_++] = c; }

  private:
    std::array<CellPos, kCapacity> cells_{};
    size_t count_ = 0;
};

// True when the cell at offset (dx, dy) from the centre belongs to the brush:
// |dx|, |dy| <= r, and for the disc also dx*dx + dy*dy <= r*r (the rim included).
bool BrushCovers(const Brush& brush, int32_t dx, int32_t dy);

// The footprint around (x, y), unclipped, in the order the pens redraw it: for i from 0 to
// size-1 and, within it, j from 0 to size-1, the cell (x + r - i, y + r - j), skipping the
// cells outside the disc. Cells that would leave the 32-bit coordinate range are left out
// (no grid can hold them).
Footprint BrushFootprint(const Brush& brush, int32_t x, int32_t y);

// The same, keeping only the cells inside the given bounds, in the same order.
Footprint BrushFootprint(const Brush& brush, int32_t x, int32_t y, const GridBounds& clip);

} // namespace elev
