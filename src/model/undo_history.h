#pragma once

#include "model/cell_grid.h"
#include "model/grid_bounds.h"
#include "model/page_undo.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace elev {

// The undo history: the map's last operations as steps that Undo takes back one at a time,
// newest first, and Redo puts back again. A step of an editing operation keeps only the pages
// it touched (PageUndo); Undo and Redo trade those pages with the map's, so that neither
// allocates the cells, and the step then holds the other side of the change.
//
// With one level (the default) this is the single level of undo: a new operation replaces the
// step, Undo takes it back and is then disabled; a size change leaves nothing to undo. Redo
// works with one level too. With more levels a size change is a step of its own that keeps
// the whole map before the change.
//
// The steps are held within a count (the levels) and a memory budget: the oldest are dropped
// first. A step larger than the whole budget is still kept, alone, so that Undo always takes
// back at least the last operation. A new operation drops what could be redone.
//
// Each step also carries the number of the map's state on its other side, in the caller's own
// numbering (the editing session tells by it whether the map is back in the state last saved):
// the number given when the step was made, and after an undo or a redo the number the map had
// before it. The number goes and is dropped with its step, whatever drops it.
class UndoHistory {
  public:
    static constexpr size_t kDefaultLevels = 1;
    static constexpr size_t kDefaultBudgetBytes = size_t(512) << 20;

    UndoHistory() = default;
    UndoHistory(UndoHistory&&) = default;
    UndoHistory& operator=(UndoHistory&&) = default;

    // New limits; steps over them are dropped at once, the oldest first. Levels below 1 count
    // as 1.
    void setLimits(size_t levels, size_t budgetBytes);
    size_t levels() const { return levels_; }
    size_t budgetBytes() const { return budget_; }

    // A new map (a read): the history is emptied.
    void reset(const GridBounds& mapBounds);

    // An operation that will change the map starts a step (Undo is enabled); what could be
    // redone is dropped. Copies nothing yet. `state` numbers the map's state before the
    // operation, which Undo goes back to. False when even the step's page table did not fit in
    // the free memory: the history is then emptied and the operation goes on without undo.
    bool begin(uint64_t state = 0);

    // Before the operation writes any cell of `cells`: the pages those cells lie on that the
    // step has not kept yet are copied from `map`; older steps are dropped as the budget asks.
    // False when the copy did not fit in the free memory: the history is then emptied. Does
    // nothing outside an operation (before the first begin(), after an undo or a redo).
    bool keep(const CellGrid& map, const GridBounds& cells);

    // The map was replaced by one of new bounds, `before` being the map as it was and
    // `beforeState` the number of its state. With one level nothing is left to undo or redo;
    // with more, `before` becomes a step (short of memory for it, the history is emptied
    // instead).
    void sizeChanged(CellGrid&& before, const GridBounds& newBounds, uint64_t beforeState = 0);

    struct Applied {
        // The map's rectangles written, adjacent pages merged (empty when boundsChanged).
        std::vector<GridBounds> cells;
        // A size change was taken back or put back: the map has other bounds and all of it
        // is new.
        bool boundsChanged = false;
        // Whether anything was done.
        bool done = false;
        // The number of the state the map is now in: the step's (when done).
        uint64_t state = 0;
    };
    // Undo and Redo, `state` being the number of the map's state now, which the step keeps for
    // the way back. Nothing is done when no step waits. Throw std::bad_alloc, having changed
    // nothing, when the free memory has no room for the list of rectangles.
    Applied undo(CellGrid& map, uint64_t state = 0);
    Applied redo(CellGrid& map, uint64_t state = 0);

    // Whether Undo, Redo are enabled.
    bool waiting() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    size_t undoSteps() const { return undo_.size(); }
    size_t redoSteps() const { return redo_.size(); }
    // What the steps hold, in bytes of cells.
    size_t bytes() const { return bytes_; }
    const GridBounds& bounds() const { return bounds_; }

  private:
    struct Step {
        PageUndo pages; // an editing operation's pages
        CellGrid other; // a size change: the map on the other side of it
        bool resize = false;
        size_t bytes = 0;
        uint64_t state = 0; // the map's state on the other side of the step
    };

    Applied apply(std::deque<Step>& from, std::deque<Step>& to, CellGrid& map, uint64_t state);
    void dropOldest(std::deque<Step>& steps);
    void clearRedo();
    void clear();
    void trim();

    size_t levels_ = kDefaultLevels;
    size_t budget_ = kDefaultBudgetBytes;
    GridBounds bounds_{};
    // Oldest first; the back of undo_ is what Undo takes back, the back of redo_ what Redo
    // puts back.
    std::deque<Step> undo_, redo_;
    size_t bytes_ = 0;
    bool open_ = false; // the newest step is still keeping pages
};

} // namespace elev
