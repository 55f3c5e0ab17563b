#pragma once

#include "clipboard/paste_layer.h"
#include "clipboard/selection.h"
#include "edit/session_change.h"
#include "model/cell_grid.h"
#include "model/page_changes.h"
#include "model/undo_history.h"
#include "render/cell_colour.h"
#include "tools/multiplier_boxes.h"
#include "tools/paint_cell.h"
#include "tools/pen_outline.h"
#include "tools/pen_stroke.h"
#include "tools/tool_palette.h"

#include <functional>
#include <optional>
#include <string>

namespace elev {

// Which paint box an edit or a commit concerns (the Hole box is cycled by clicks).
enum class PaintBox : uint8_t { Height, Texture, Rotation };
// Which of the multiplier's two boxes.
enum class MultiplierBox : uint8_t { Zero, Factor };

// The editing state of one window, without the window: the map, its undo, the selection, the
// paste layer, the tool palette, the paint value with the texts (and "*" masks) of its boxes,
// the height step, the multiplier's values and the colouring. Every operation changes the state
// and answers with what the window must show anew (SessionChange); the window keeps only what
// concerns the view (zoom, canvas position, pointer shapes, outlines).
class EditingSession {
  public:
    EditingSession();

    // The desktop's decimal separator, asked afresh for every text the session writes (the
    // desktop may change it while the editor runs).
    std::function<std::string()> decimalSeparator;

    // --- the state, for the window's drawing and for tests ---
    bool hasMap() const { return map_.has_value(); }
    const CellGrid* map() const { return map_ ? &*map_ : nullptr; }
    // For tests that change cells behind the session's back to see what a redraw picks up;
    // the session's own operations never need it.
    CellGrid* mutableMap() { return map_ ? &*map_ : nullptr; }
    const UndoHistory& undo() const { return undo_; }
    const Selection& selection() const { return selection_; }
    const PasteLayer& pasteLayer() const { return pasteLayer_; }
    const ToolPalette& palette() const { return palette_; }
    ToolKind activeTool() const { return palette_.active(); }
    const PaintCell& paintCell() const { return paintCell_; }
    const PaintBoxTexts& paintBoxTexts() const { return paintBoxes_; }
    const PaintMask& paintMask() const { return paintMask_; }
    int32_t heightStep() const { return heightStep_; }
    const MultiplierParameters& multiplier() const { return multiplier_; }
    MapMode mapMode() const { return mapMode_; }
    int32_t zeroLevel() const { return zeroLevel_; }
    bool strokeActive() const { return penStroke_.active(); }
    CommandStates commands() const;
    // The "Cell info" box's text for a map cell, and for an element of the paste block.
    std::string mapCellInfo(int32_t x, int32_t y) const;
    std::string layerElementInfo(int32_t i, int32_t j) const;

    // --- a read finished ---
    // A new map: no undo, no selection, no layer, the clipboard texts emptied.
    SessionChange loadMap(CellGrid map);
    // A fragment becomes the floating layer with its left and top edges at (left, top).
    // Nothing changes when the block is not a usable one (the answer is then empty).
    SessionChange loadFragment(CellGrid&& block, int64_t left, int64_t top);

    // --- the colouring of the Map dialog's Apply ---
    SessionChange setColouring(MapMode mode, int32_t zeroLevel);
    // The mode alone, as soon as an option is chosen: it governs the cells drawn from then on,
    // while the rest keeps its colours until the next full recolouring.
    void setMapMode(MapMode mode) { mapMode_ = mode; }

    // --- the pointer over the map (cell x, y) or over the paste block (element x, y) ---
    SessionChange toolPress(PointerTarget target, int32_t x, int32_t y, MouseButtons pressed);
    SessionChange toolMove(PointerTarget target, int32_t x, int32_t y, MouseButtons held);
    // A button released anywhere: ends a stroke; the paint boxes show the stored values.
    SessionChange toolRelease(MouseButtons released);
    // The pointer left the map for the window or the viewport's background: the pipette's
    // preview ends.
    SessionChange pointerLeftMap();

    SessionChange selectionPress(int32_t x, int32_t y, MouseButtons pressed);
    // `pointer` receives what a handle search asks the viewport's pointer to show.
    SessionChange selectionMove(int32_t x, int32_t y, MouseButtons held,
                                std::optional<SizingPointer>* pointer);

    // The layer's press and move at layer coordinates (u, v); the tools act on the element.
    SessionChange layerPress(double u, double v, MouseButtons pressed, LayerPress* press);
    SessionChange layerMove(double u, double v, MouseButtons held, LayerMove* move);

    // --- the commands ---
    SessionChange selectAll();
    SessionChange copy();
    SessionChange paste();
    // The floating block ends as after Paste, without being written: the map and the undo
    // stay as they were. Nothing while no block floats.
    SessionChange dropLayer();
    SessionChange rotate();
    SessionChange flipVertical();
    SessionChange flipHorizontal();
    // Rotate and the flips in place (every field moves with its cell, the block keeps its
    // cells) instead of by the cells' corners; off by default.
    void setTurnInPlace(bool on) { turnInPlace_ = on; }
    bool turnInPlace() const { return turnInPlace_; }
    SessionChange undoLast();
    // Puts back the step the last Undo took back; a new operation drops what could be redone.
    SessionChange redoLast();
    bool canRedo() const { return map_ && undo_.canRedo(); }
    // How many steps the history keeps and the memory they may take; steps over the new limits
    // are dropped, the oldest first.
    void setUndoLimits(size_t levels, size_t budgetBytes) { undo_.setLimits(levels, budgetBytes); }

    // The pages of the map that changed since the last clearMapChanges() (or the whole map,
    // after a size change), for a record of the unsaved changes; a read starts with none.
    const PageChanges& mapChanges() const { return changes_; }
    void clearMapChanges() { changes_.clear(); }
    // Whether the map differs from the state it was read or last marked saved in. Every change
    // of cells and every size change makes a new state; an undo or a redo goes back to the
    // state of its step, so that undoing back to the saved state counts as saved again.
    bool unsavedChanges() const { return map_ && state_ != savedState_; }
    void markSaved() { savedState_ = state_; }
    // The map counts as changed although no cell changed (a map put together from elsewhere).
    void markChanged() { state_ = ++lastState_; }
    // The size dialog's OK; `applied` tells whether the map took the new bounds (a refusal for
    // lack of memory is in the answer).
    SessionChange changeSize(const GridBounds& newBounds, bool* applied);

    // --- the tool panel ---
    SessionChange chooseTool(ToolKind kind);
    SessionChange dropTool(ToolKind kind);
    SessionChange clickPressedPicture(ToolKind kind);
    void selectBrush(BrushShape shape, uint8_t size) { palette_.selectBrush(shape, size); }
    // Typing into a box (its text as it now reads); drops the tools that use it.
    SessionChange paintBoxEdited(PaintBox box, const std::string& text);
    SessionChange heightStepEdited();
    SessionChange multiplierBoxEdited(MultiplierBox box, const std::string& text);
    // The keyboard focus left a box: its value is taken when it reads as one; the box shows
    // the answer's text.
    SessionChange commitPaintBox(PaintBox box, const std::string& text);
    SessionChange clickHoleBox();
    SessionChange commitHeightStep(const std::string& text);
    SessionChange commitMultiplierBox(MultiplierBox box, const std::string& text);
    // ShowPaintCell: the stored value in every box that is not masked.
    SessionChange showPaintCell();
    // The multiplier's boxes show the stored values.
    SessionChange showMultiplierBoxes();

  private:
    std::string separator() const;
    void apply(const ToolChange& change, SessionChange& out);
    void writePaintBoxes(const PaintBoxTexts& texts, SessionChange& out);
    void writeShowPaintCell(SessionChange& out);
    void finish(SessionChange& out, const CommandStates& before) const;
    CellGrid& grid(PointerTarget target) {
        return target == PointerTarget::Canvas ? *map_ : pasteLayer_.buffer();
    }
    void keepForUndo(const GridBounds& cells);
    void beginUndo();
    SessionChange undoOrRedo(bool redo);
    void penDab(PointerTarget target, int32_t x, int32_t y, SessionChange& out);
    void rectangleTool(PointerTarget target, int32_t x, int32_t y, SessionChange& out);
    void newBlock(CellGrid&& block, SessionChange& out);
    SessionChange turnLayer(bool (*turn)(PasteLayer&));
    void recolour(PointerTarget target, const GridBounds& cells, SessionChange& out);
    void recolourWholeMap(SessionChange& out);
    // After a change of the map's bounds: the layer's texts, its cover, the whole map
    // recoloured, the selection's outline and the size line.
    void showNewBounds(SessionChange& out);

    std::optional<CellGrid> map_;
    UndoHistory undo_;
    PageChanges changes_;
    // The map's states, each named by a number of its own: the current one, the one last read
    // or saved, and the last number given. The states that Undo and Redo go back to are held by
    // the history's steps.
    uint64_t state_ = 0, savedState_ = 0, lastState_ = 0;
    Selection selection_;
    bool turnInPlace_ = false;
    PasteLayer pasteLayer_;
    ToolPalette palette_;
    PenStroke penStroke_;
    PaintCell paintCell_;
    PaintBoxTexts paintBoxes_;
    PaintMask paintMask_;
    int32_t heightStep_ = 100;
    MultiplierParameters multiplier_;
    std::string multiplierZeroText_, multiplierFactorText_;
    CellGrid scratch_; // the smooth rectangle's read-only copy, and the smoothed block
    MapMode mapMode_ = MapMode::ColourHeight; // the Map dialog's default choice
    // The mode the whole map was last coloured in. A mode chosen since then colours only the
    // cells drawn afterwards, so an undo must recolour everything to show one colouring.
    MapMode wholeMapMode_ = MapMode::ColourHeight;
    int32_t zeroLevel_ = 0;
};

} // namespace elev
