// The session's state as a whole: construction, the command states, the reads that replace
// the map or the layer, the colouring, the undo and the size change.

#include "edit/editing_session.h"

#include "edit/cell_info_text.h"
#include "model/info_line.h"
#include "model/map_size_change.h"
#include "tools/tool_area.h"

#include <new>
#include <utility>

namespace elev {

EditingSession::EditingSession()
    : multiplierZeroText_(ShowMultiplierZero(multiplier_.zero, ".")),
      multiplierFactorText_(ShowMultiplierFactor(multiplier_.factor, ".")) {
    paintMask_ = MaskOf(paintBoxes_);
}

std::string EditingSession::separator() const {
    return decimalSeparator ? decimalSeparator() : std::string(".");
}

CommandStates EditingSession::commands() const {
    return CommandStates{hasMap(), undo_.waiting(), selection_.copyEnabled(),
                         pasteLayer_.commandsEnabled(), pasteLayer_.saveFragmentEnabled()};
}

std::string EditingSession::mapCellInfo(int32_t x, int32_t y) const {
    return MapCellInfoText(x, y, map_->at(x, y), separator());
}

std::string EditingSession::layerElementInfo(int32_t i, int32_t j) const {
    return LayerCellInfoText(pasteLayer_.buffer().at(i, j), separator());
}

void EditingSession::finish(SessionChange& out, const CommandStates& before) const {
    if (commands() != before)
        out.commands = commands();
}

void EditingSession::recolourWholeMap(SessionChange& out) {
    out.wholeMap = true;
    wholeMapMode_ = mapMode_;
}

void EditingSession::showNewBounds(SessionChange& out) {
    out.shiftInfo = TextForShift(pasteLayer_);
    out.pasteInfo = TextForPaste(pasteLayer_);
    out.coverLayer = true;
    recolourWholeMap(out);
    out.selectionOutline = true;
    out.sizeInfo = ElevdumpInfoLine(map_->bounds());
}

// --- reads ---

SessionChange EditingSession::loadMap(CellGrid map) {
    SessionChange out;
    undo_.reset(map.bounds());
    changes_.reset(map.bounds());
    savedState_ = state_ = ++lastState_;
    selection_.mapLoaded();
    pasteLayer_.mapLoaded();
    penStroke_ = PenStroke();
    map_ = std::move(map);
    recolourWholeMap(out);
    out.layerEnded = true;
    out.selectionOutline = true;
    out.selectInfo = out.pasteInfo = out.shiftInfo = std::string();
    out.rotateLabel = std::string("0");
    out.sizeInfo = ElevdumpInfoLine(map_->bounds());
    out.commands = commands(); // all of them, whatever they were
    return out;
}

SessionChange EditingSession::loadFragment(CellGrid&& block, int64_t left, int64_t top) {
    const CommandStates before = commands();
    SessionChange out;
    if (!pasteLayer_.loadFragment(std::move(block), left, top))
        return out;
    out.newLayerPicture = true;
    out.coverLayer = true;
    out.shiftInfo = std::string();
    out.selectInfo = std::string();
    apply(palette_.dropTool(ToolKind::Select), out);
    out.pasteInfo = TextForPaste(pasteLayer_);
    finish(out, before);
    return out;
}

SessionChange EditingSession::setColouring(MapMode mode, int32_t zeroLevel) {
    SessionChange out;
    mapMode_ = mode;
    zeroLevel_ = zeroLevel;
    if (hasMap()) {
        recolourWholeMap(out);
        out.colouringOnly = true;
    }
    out.newLayerPicture = pasteLayer_.floating();
    return out;
}

// --- undo ---

void EditingSession::beginUndo() {
    if (map_)
        undo_.begin(state_); // the step goes back to the map's state before the operation
}

void EditingSession::keepForUndo(const GridBounds& cells) {
    if (!map_)
        return;
    changes_.note(cells);
    state_ = ++lastState_;
    undo_.keep(*map_, cells); // short of memory the edit goes on without its undo
}

SessionChange EditingSession::undoLast() {
    return undoOrRedo(false);
}

SessionChange EditingSession::redoLast() {
    return undoOrRedo(true);
}

SessionChange EditingSession::undoOrRedo(bool redo) {
    const CommandStates before = commands();
    SessionChange out;
    if (!map_ || !(redo ? undo_.canRedo() : undo_.waiting()))
        return out;
    UndoHistory::Applied applied;
    try {
        applied = redo ? undo_.redo(*map_, state_) : undo_.undo(*map_, state_);
    } catch (const std::bad_alloc&) {
        out.refusal = std::string(kNoMemoryForToolMessage); // the step still waits
        return out;
    }
    state_ = applied.state; // the map is back in the state of the step
    if (applied.boundsChanged) {
        changes_.wholeMap(map_->bounds());
        // A size change taken back or put back: the selection and the layer come onto the map
        // as the size change brings them.
        selection_.setRect(PullSelectionOntoMap(selection_.rect(), map_->bounds()));
        const LayerPlace place = PullLayerOntoMap(
            {pasteLayer_.left(), pasteLayer_.top(), pasteLayer_.width(), pasteLayer_.height()},
            map_->bounds());
        pasteLayer_.placeAt(place.left, place.top);
        showNewBounds(out);
        out.commands = commands();
        return out;
    }
    out.mapCells = std::move(applied.cells);
    for (const GridBounds& cells : out.mapCells)
        changes_.note(cells);
    // The restored pages are enough unless a Map option chosen but not applied has changed the
    // mode since the map was last coloured as a whole: then every cell is recoloured, so that
    // the map shows one colouring, as a whole-map undo would.
    if (mapMode_ != wholeMapMode_) {
        out.mapCells.clear();
        recolourWholeMap(out);
    }
    finish(out, before);
    return out;
}

// --- the size change ---

SessionChange EditingSession::changeSize(const GridBounds& newBounds, bool* applied) {
    SessionChange out;
    if (applied)
        *applied = false;
    if (!map_)
        return out;
    const SelectionRect& sel = selection_.rect();
    const LayerPlace place{pasteLayer_.left(), pasteLayer_.top(), pasteLayer_.width(),
                           pasteLayer_.height()};
    std::optional<SizeChange> change;
    try {
        // Everything the new size needs is allocated before the first change, so that a
        // shortage of memory leaves the map and its undo as they were.
        change = ChangeMapSize(*map_, newBounds, sel, place);
        if (!change)
            return out;
    } catch (const std::bad_alloc&) {
        out.refusal = std::string(kNoMemoryForSizeMessage);
        return out;
    }
    CellGrid before = std::move(*map_);
    map_ = std::move(change->map);
    undo_.sizeChanged(std::move(before), map_->bounds(), state_);
    changes_.wholeMap(map_->bounds());
    state_ = ++lastState_;
    // The selection and the layer come back onto the new map; the old cells were carried over
    // at their coordinates. With one level of undo nothing waits to be undone; with more the
    // size change is a step of its own.
    selection_.setRect(change->selection);
    pasteLayer_.placeAt(change->layer.left, change->layer.top);
    showNewBounds(out);
    if (applied)
        *applied = true;
    out.commands = commands(); // all of them, whatever they were
    return out;
}

} // namespace elev
