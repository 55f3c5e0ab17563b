#pragma once

#include "model/cell_grid.h"
#include "model/grid_bounds.h"
#include "model/page_grid.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace elev {

// The single level of undo, kept page by page: an operation copies a page of the map the
// first time it is about to write into it, and Undo copies back only those pages. What a
// restore writes is what a whole-map snapshot taken at the operation's start would write,
// provided every write of the operation was announced through keep() first.
//
//   state            | Undo button | entered by                        | left by
//   nothing waiting  | disabled    | start-up, reset (read, size       | begin
//                    |             | change), restore                  |
//   snapshot waiting | enabled     | begin                             | restore, reset; a
//                    |             |                                   | new begin stays here
//
// Pages are those of PageGrid: 128 x 128 cells counted from the map's south-east corner (maps
// grow and shrink by whole pages, so these are the file's pages).
class PageUndo {
  public:

    PageUndo() = default;
    PageUndo(PageUndo&&) = default;
    PageUndo& operator=(PageUndo&&) = default;

    // A new map (a read or a size change): no page is kept and nothing waits. Allocates only
    // the page table (one entry per page), never a copy of the map.
    void reset(const GridBounds& mapBounds);

    // An operation that will change the map starts: the previous operation's pages are
    // dropped and Undo is enabled, as when a whole-map snapshot is taken. Copies nothing yet.
    void begin();

    // Before the operation writes any cell of `cells` (clipped to the map): every page those
    // cells lie on that this operation has not kept yet is copied from `map`. Returns false when
    // the copy did not fit in the free memory; the snapshot is then dropped (nothing waits) and
    // the operation may go on without an undo. Does nothing while nothing waits.
    bool keep(const CellGrid& map, const GridBounds& cells);

    // Undo: the kept pages are copied back into the map (clipped to its bounds, should they
    // ever differ from the snapshot's), then nothing waits and the pages are freed. Returns the
    // rectangles written, adjacent pages merged, for the window to recolour; empty when nothing
    // waited or nothing was kept. Throws std::bad_alloc, having changed nothing, when the
    // free memory has no room for the list of rectangles.
    std::vector<GridBounds> restore(CellGrid& map);

    // The kept pages and the map's cells at their place trade contents (clipped to the map):
    // the map shows the pages as they were kept, and the pages hold what the map showed, so
    // that a second exchange undoes the first. Waiting or not stays as it was; nothing is
    // allocated but the returned list of rectangles written (as restore() returns them), and a
    // shortage of memory for it throws std::bad_alloc having changed nothing.
    std::vector<GridBounds> exchange(CellGrid& map);

    // The kept pages' rectangles on the map, in the order they were kept.
    std::vector<GridBounds> keptRectangles() const;
    // Ends the keeping of the current operation: later keep() calls copy nothing, while the
    // kept pages stay for exchange() and restore().
    void stopKeeping() { keeping_ = false; }
    bool keeping() const { return keeping_; }

    // Whether the Undo button is enabled.
    bool waiting() const { return waiting_; }

    // Cells held by the kept pages (what the snapshot costs in memory, 8 bytes each).
    size_t keptCells() const { return keptCells_; }
    size_t keptPages() const { return kept_.size(); }

    const GridBounds& bounds() const { return grid_.map; }

  private:
    struct FreeCells {
        void operator()(Cell* p) const;
    };
    using CellStore = std::unique_ptr<Cell, FreeCells>;
    struct KeptPage {
        int32_t column = 0, row = 0; // the page's place in the page table
        GridBounds cells{};
        Cell* copy = nullptr; // in one of the stores
    };

    void dropPages();

    PageGrid grid_{};
    // Per page, whether the current operation has kept it.
    std::vector<bool> keptFlag_;
    std::vector<KeptPage> kept_;
    // The pages one keep() copies share one allocation, so that an operation over the whole map
    // allocates (and later frees) once rather than once per page.
    std::vector<CellStore> stores_;
    size_t keptCells_ = 0;
    bool waiting_ = false;
    bool keeping_ = false;
};

} // namespace elev
