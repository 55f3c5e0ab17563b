#pragma once

#include "model/grid_bounds.h"
#include "model/page_grid.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace elev {

// Which pages of the map have changed since it was last asked: the operations name the cells
// they are about to write, and whoever keeps a record of the changes (the recovery journal)
// takes the pages as a list. Pages are 128 x 128 cells counted from the map's south-east
// corner, as the page undo counts them. A change of the whole map (new bounds) is one flag.
class PageChanges {
  public:
    // A new map: nothing has changed.
    void reset(const GridBounds& mapBounds) {
        grid_ = PageGrid::Of(mapBounds);
        flags_.assign(grid_.count(), false);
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
        if (whole_)
            return;
        const std::optional<PageGrid::Span> span = grid_.pagesOf(cells);
        if (!span)
            return;
        for (int32_t row = span->row0; row <= span->row1; ++row)
            for (int32_t column = span->column0; column <= span->column1; ++column) {
                const size_t i = grid_.index(column, row);
                if (!flags_[i]) {
                    flags_[i] = true;
                    pages_.push_back(grid_.cellsOf(column, row));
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
            flags_[grid_.index(grid_.columnOf(p.minX), grid_.rowOf(p.minY))] = false;
        pages_.clear();
        whole_ = false;
    }

  private:
    PageGrid grid_{};
    std::vector<bool> flags_;
    std::vector<GridBounds> pages_;
    bool whole_ = false;
};

} // namespace elev
