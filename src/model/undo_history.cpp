#include "model/undo_history.h"

#include <algorithm>
#include <new>
#include <utility>

namespace elev {

void UndoHistory::setLimits(size_t levels, size_t budgetBytes) {
    levels_ = std::max<size_t>(levels, 1);
    budget_ = budgetBytes;
    trim();
}

void UndoHistory::clear() {
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
    open_ = false;
}

void UndoHistory::reset(const GridBounds& mapBounds) {
    clear();
    bounds_ = mapBounds;
}

void UndoHistory::dropOldest(std::deque<Step>& steps) {
    bytes_ -= steps.front().bytes;
    steps.pop_front();
}

void UndoHistory::clearRedo() {
    while (!redo_.empty())
        dropOldest(redo_);
}

// Over the count or the budget, the oldest step goes first; once a single step is left to undo,
// the redo step furthest away. The last step of all stays, whatever it holds.
void UndoHistory::trim() {
    while (undo_.size() + redo_.size() > 1 &&
           (undo_.size() + redo_.size() > levels_ || bytes_ > budget_)) {
        if (undo_.size() > 1 || redo_.empty())
            dropOldest(undo_);
        else
            dropOldest(redo_);
    }
}

bool UndoHistory::begin(uint64_t state) {
    clearRedo();
    open_ = false;
    // The count is made room for first, so that one level frees the last step before the new
    // one copies anything.
    while (!undo_.empty() && undo_.size() >= levels_)
        dropOldest(undo_);
    try {
        Step step;
        step.state = state;
        step.pages.reset(bounds_);
        step.pages.begin();
        undo_.push_back(std::move(step));
    } catch (const std::bad_alloc&) {
        clear();
        return false;
    }
    open_ = true;
    return true;
}

bool UndoHistory::keep(const CellGrid& map, const GridBounds& cells) {
    if (!open_ || undo_.empty())
        return true;
    Step& step = undo_.back();
    if (!step.pages.keep(map, cells)) {
        clear();
        return false;
    }
    const size_t now = step.pages.keptCells() * sizeof(Cell);
    if (now != step.bytes) {
        bytes_ += now - step.bytes;
        step.bytes = now;
        trim();
    }
    return true;
}

void UndoHistory::sizeChanged(CellGrid&& before, const GridBounds& newBounds,
                              uint64_t beforeState) {
    if (levels_ <= 1) {
        reset(newBounds);
        return;
    }
    clearRedo();
    open_ = false;
    try {
        Step step;
        step.resize = true;
        step.state = beforeState;
        step.bytes = before.size() * sizeof(Cell);
        step.other = std::move(before);
        undo_.push_back(std::move(step));
    } catch (const std::bad_alloc&) {
        reset(newBounds);
        return;
    }
    bytes_ += undo_.back().bytes;
    bounds_ = newBounds;
    trim();
}

UndoHistory::Applied UndoHistory::apply(std::deque<Step>& from, std::deque<Step>& to,
                                        CellGrid& map, uint64_t state) {
    Applied out;
    if (from.empty())
        return out;
    Step& step = from.back();
    // The step moves to the other side before anything is written, so that a shortage of
    // memory there leaves both as they were.
    to.emplace_back();
    try {
        if (step.resize) {
            std::swap(map, step.other);
            bounds_ = map.bounds();
            out.boundsChanged = true;
            // the step now holds the map of the other size
            bytes_ = bytes_ - step.bytes + step.other.size() * sizeof(Cell);
            step.bytes = step.other.size() * sizeof(Cell);
        } else {
            out.cells = step.pages.exchange(map);
            step.pages.stopKeeping();
        }
    } catch (...) {
        to.pop_back();
        throw;
    }
    out.state = std::exchange(step.state, state);
    to.back() = std::move(step);
    from.pop_back();
    open_ = false;
    out.done = true;
    return out;
}

UndoHistory::Applied UndoHistory::undo(CellGrid& map, uint64_t state) {
    return apply(undo_, redo_, map, state);
}

UndoHistory::Applied UndoHistory::redo(CellGrid& map, uint64_t state) {
    return apply(redo_, undo_, map, state);
}

} // namespace elev
