#pragma once

#include "model/grid_bounds.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace elev {

// Which pages of the map have changed since it was last asked: the operations name the cells
// they are about to write, and whoever keeps a record of the changes (the recovery journal)
// takes the pages as a list. Pages are 128 x 128 cells counted from the map's south-east
// corner, as the page undo counts them. A change of the whole map (new bounds) is one flag.
class PageChanges {
  public:
    static constexpr int32_t kPageSide = 128;

    // A new map: nothing has changed.
    void reset(const GridBounds& mapBounds) {
        bounds_ = mapBounds;
        columns_ = int32_t((mapBounds.width() + kPageSide - 1) / kPageSide);
        rows_ = int32_t((mapBounds.height() + kPageSide - 1) / kPageSide);
        flags_.assign(size_t(columns_) * size_t(rows_), false);
        pages_.clear();
        whole_ = false;
    }

    // The map got new bounds, or changed as a whole.
    void wholeMap(const GridBounds& mapBounds) {
        reset(mapBounds);
        whole_ = true;
    }

    // Cells about to be written (clipped to the map).
    void note(const GridBounds& cells) {
        if (whole_ || flags_.empty())
            return;
        const int64_t minX = std::max<int64_t>(cells.minX, bounds_.minX);
        const int64_t maxX = std::min<int64_t>(cells.maxX, bounds_.maxX);
        const int64_t minY = std::max<int64_t>(cells.minY, bounds_.minY);
        const int64_t maxY = std::min<int64_t>(cells.maxY, bounds_.maxY);
        if (minX > maxX || minY > maxY)
            return;
        for (auto row = int32_t((minY - bounds_.minY) / kPageSide);
             row <= int32_t((maxY - bounds_.minY) / kPageSide); ++row)
            for (auto column = int32_t((minX - bounds_.minX) / kPageSide);
                 column <= int32_t((maxX - bounds_.minX) / kPageSide); ++column) {
                const size_t i = size_t(row) * size_t(columns_) + size_t(column);
                if (!flags_[i]) {
                    flags_[i] = true;
                    pages_.push_back(pageCells(column, row));
                }
            }
    }

    bool any() const { return whole_ || !pages_.empty(); }
    bool whole() const { return whole_; }
    // The changed pages' cells, in the order they were first noted.
    const std::vector<GridBounds>& pages() const { return pages_; }

    // Forget what was noted (it has been taken).
    void clear() {
        for (const GridBounds& p : pages_)
            flags_[size_t((int64_t(p.minY) - bounds_.minY) / kPageSide) * size_t(columns_) +
                   size_t((int64_t(p.minX) - bounds_.minX) / kPageSide)] = false;
        pages_.clear();
        whole_ = false;
    }

  private:
    GridBounds pageCells(int32_t column, int32_t row) const {
        const int64_t minX = int64_t(bounds_.minX) + int64_t(column) * kPageSide;
        const int64_t minY = int64_t(bounds_.minY) + int64_t(row) * kPageSide;
        return GridBounds{
            int32_t(minX), int32_t(std::min<int64_t>(minX + kPageSide - 1, bounds_.maxX)),
            int32_t(minY), int32_t(std::min<int64_t>(minY + kPageSide - 1, bounds_.maxY))};
    }

    GridBounds bounds_{};
    int32_t columns_ = 0, rows_ = 0;
    std::vector<bool> flags_;
    std::vector<GridBounds> pages_;
    bool whole_ = false;
};

} // namespace elev
