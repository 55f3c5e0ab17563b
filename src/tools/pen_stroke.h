#pragma once

#include "model/mouse_buttons.h"
#include "tools/pen_outline.h"

namespace elev {

// What a pen tool does for one event of a stroke.
struct StrokeStep {
    bool dab = false;              // make one dab at the event's cell
    bool takeUndoSnapshot = false; // before the dab: begin a new undo (only a press on the map)

    friend bool operator==(const StrokeStep&, const StrokeStep&) = default;
};

// The rules of a pen stroke (pencil, height pen, smooth pen), shared by the three pens.
// A left press starts a stroke on its target (the map canvas or the paste block) and dabs at
// the pressed cell; on the map it first takes the undo snapshot, once per stroke. Each later
// move into another cell of the same target while exactly the left button is held dabs at the
// new cell. Until the release, moves belong to the press's target, also over the other one: a
// stroke begun on the map paints the map under the paste layer. The window reports only presses
// and moves on cells of a target (map cells, elements of the paste block); nothing is drawn
// between two pointer cells.
//
// The window filters moves that stay in the cell of the previous move event (LastCanvasCell,
// LastPasteCell) before it asks; a press is not a move event, so the first move reported
// inside the pressed cell dabs there a second time.
class PenStroke {
  public:
    // A press on a cell of `target`.
    StrokeStep press(PointerTarget target, MouseButtons pressed);

    // A move onto a cell, already reported in the coordinates of the stroke's target (the window
    // sends the moves of a map stroke to the canvas even while the pointer is over the layer).
    StrokeStep move(PointerTarget target, MouseButtons held) const;

    // The release of the left button ends the stroke.
    void release(MouseButtons released) {
        if (released.left)
            active_ = false;
    }

    bool active() const { return active_; }
    PointerTarget target() const { return target_; }

  private:
    bool active_ = false;
    PointerTarget target_ = PointerTarget::Canvas;
};

} // namespace elev
