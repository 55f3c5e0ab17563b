#pragma once

#include "model/cell.h"
#include "model/grid_bounds.h"
#include "model/zeroed_allocator.h"

#include <cassert>
#include <cstddef>
#include <optional>
#include <vector>

namespace elev {

// A rectangle of cells addressed by absolute coordinates. The map, the undo snapshot,
// the scratch grid and the paste block (zero-based) are all CellGrids.
// Storage is one flat array, row by row from south (minY) to north, each row from
// east (minX) to west.
class CellGrid {
  public:
    CellGrid() = default;
    // All zero cells. The caller keeps bounds within kMaxGridCells.
    explicit CellGrid(const GridBounds& bounds)
        : bounds_(bounds), cells_(static_cast<size_t>(bounds.cellCount())) {}

    // A zero-based block of width x height cells, indices 0..width-1 and 0..height-1.
    static CellGrid block(int32_t width, int32_t height) {
        return CellGrid(GridBounds{0, width - 1, 0, height - 1});
    }

    const GridBounds& bounds() const { return bounds_; }
    int32_t minX() const { return bounds_.minX; }
    int32_t maxX() const { return bounds_.maxX; }
    int32_t minY() const { return bounds_.minY; }
    int32_t maxY() const { return bounds_.maxY; }
    int32_t width() const { return static_cast<int32_t>(bounds_.width()); }
    int32_t height() const { return static_cast<int32_t>(bounds_.height()); }
    bool empty() const { return cells_.empty(); }
    bool contains(int64_t x, int64_t y) const { return !empty() && bounds_.contains(x, y); }
    // The part of rect that lies on this grid's cells; nothing when they do not meet. An empty
    // grid has no cells although its default bounds name one.
    std::optional<GridBounds> cellsIn(const GridBounds& rect) const {
        if (empty())
            return std::nullopt;
        return Overlap(rect, bounds_);
    }

    Cell& at(int32_t x, int32_t y) { return cells_[index(x, y)]; }
    const Cell& at(int32_t x, int32_t y) const { return cells_[index(x, y)]; }

    // Row y (south to north), cells from east (minX) to west.
    Cell* row(int32_t y) { return cells_.data() + index(bounds_.minX, y); }
    const Cell* row(int32_t y) const { return cells_.data() + index(bounds_.minX, y); }

    Cell* data() { return cells_.data(); }
    const Cell* data() const { return cells_.data(); }
    size_t size() const { return cells_.size(); }

    friend bool operator==(const CellGrid&, const CellGrid&) = default;

  private:
    size_t index(int32_t x, int32_t y) const {
        assert(bounds_.contains(x, y));
        return static_cast<size_t>(int64_t(y) - bounds_.minY) *
                   static_cast<size_t>(bounds_.width()) +
               static_cast<size_t>(int64_t(x) - bounds_.minX);
    }

    GridBounds bounds_{};
    std::vector<Cell, ZeroedAllocator<Cell>> cells_;
};

} // namespace elev
