#pragma once

#include "model/cell.h"
#include "model/grid_bounds.h"
#include "model/mapped_pages.h"
#include "model/zeroed_allocator.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <optional>
#include <utility>

namespace elev {

// The cells of a grid, one array: zero cells from ZeroedAllocator, or mapped pages taken over
// with whatever was written into them.
class GridCells {
  public:
    GridCells() = default;
    explicit GridCells(size_t count)
        : data_(count > 0 ? ZeroedAllocator<Cell>().allocate(count) : nullptr), size_(count) {}
    // The first `count` cells of `pages`, which hold at least that many.
    GridCells(MappedPages pages, size_t count)
        : pages_(std::move(pages)), data_(reinterpret_cast<Cell*>(pages_.data())), size_(count) {
        assert(pages_.bytes() >= count * sizeof(Cell));
    }
    ~GridCells() {
        if (pages_.empty() && data_ != nullptr)
            ZeroedAllocator<Cell>().deallocate(data_, size_);
    }
    GridCells(const GridCells& other) : GridCells(other.size_) {
        std::copy(other.data_, other.data_ + other.size_, data_);
    }
    GridCells(GridCells&& other) noexcept
        : pages_(std::move(other.pages_)), data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)) {}
    GridCells& operator=(const GridCells& other) {
        if (this == &other)
            return *this;
        if (size_ == other.size_) // the same room: no fresh pages to fault in
            std::copy(other.data_, other.data_ + other.size_, data_);
        else
            *this = GridCells(other);
        return *this;
    }
    GridCells& operator=(GridCells&& other) noexcept {
        if (this != &other) {
            const GridCells gone(std::move(*this)); // given back on return
            pages_ = std::move(other.pages_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }

    Cell* data() { return data_; }
    const Cell* data() const { return data_; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Cell& operator[](size_t i) { return data_[i]; }
    const Cell& operator[](size_t i) const { return data_[i]; }

    friend bool operator==(const GridCells& a, const GridCells& b) {
        return a.size_ == b.size_ && std::equal(a.data_, a.data_ + a.size_, b.data_);
    }

  private:
    MappedPages pages_; // empty when the cells are ZeroedAllocator's
    Cell* data_ = nullptr;
    size_t size_ = 0;
};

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
    // The cells of `bounds` in pages taken over as they are, laid out as data() has them;
    // the pages hold at least bounds.cellCount() cells.
    CellGrid(const GridBounds& bounds, MappedPages cells)
        : bounds_(bounds), cells_(std::move(cells), static_cast<size_t>(bounds.cellCount())) {}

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
    GridCells cells_;
};

} // namespace elev
