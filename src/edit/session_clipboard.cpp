// The selection and the paste layer in the session: the Select tool's moves, Select ALL, Copy,
// Paste with its undo pages, Rotate, the flips and the layer's own press and move.

#include "clipboard/rotate_flip.h"
#include "edit/editing_session.h"
#include "tools/tool_area.h"

#include <new>

namespace elev {

// --- the selection ---

SessionChange EditingSession::selectionPress(int32_t x, int32_t y, MouseButtons pressed) {
    SessionChange out;
    // Visibility is compared before and after, so a press that leaves the outline shown or hidden
    // as it was asks for no redraw.
    const bool wasShown = selection_.outlineVisible();
    selection_.press(palette_.active(), pressed, x, y);
    out.selectionOutline = wasShown != selection_.outlineVisible();
    return out;
}

SessionChange EditingSession::selectionMove(int32_t x, int32_t y, MouseButtons held,
                                            std::optional<SizingPointer>* pointer) {
    // Taken before anything changes, because finish needs the old states to compare with.
    const CommandStates before = commands();
    SessionChange out;
    if (!map_)
        return out;
    const SelectionMove m = selection_.move(palette_.active(), held, x, y, map_->bounds());
    switch (m.step) {
    case SelectionMove::Step::None:
        break;
    case SelectionMove::Step::HandleSearch:
        // The caller's pointer is written only in this step and may be null; after another step it
        // keeps its old value.
        if (pointer)
            *pointer = m.pointer;
        break;
    case SelectionMove::Step::DragStep:
    case SelectionMove::Step::HandleDrag:
        if (m.textChanged)
            out.selectInfo = TextForCopy(selection_.rect());
        out.selectionOutline = true;
        break;
    }
    finish(out, before);
    return out;
}

SessionChange EditingSession::selectAll() {
    const CommandStates before = commands();
    SessionChange out;
    if (!map_)
        return out;
    selection_.selectAll(map_->bounds());
    out.selectionOutline = true;
    finish(out, before);
    return out;
}

// --- the paste layer ---

SessionChange EditingSession::copy() {
    const CommandStates before = commands();
    SessionChange out;
    if (!map_ || !selection_.exists())
        return out;
    // The copy comes before any field of out is set, so a refusal for lack of memory carries
    // nothing but its message.
    try {
        if (!pasteLayer_.copyFrom(*map_, selection_.rect()))
            return out;
    } catch (const std::bad_alloc&) {
        out.refusal = std::string(kNoMemoryForCopyMessage);
        return out;
    }
    out.rotateLabel = std::string("0");
    out.newLayerPicture = true;
    out.coverLayer = true;
    out.shiftInfo = std::string("N 0  W 0");
    out.pasteInfo = TextForPaste(pasteLayer_);
    out.selectInfo = out.pasteInfo;
    // apply writes into the same out, so a change with clearPasteAndShiftTexts set replaces the
    // shift and paste texts above by blanks; "Select info" keeps its copy.
    if (palette_.active() == ToolKind::Select)
        apply(palette_.dropTool(ToolKind::Select), out);
    finish(out, before);
    return out;
}

SessionChange EditingSession::paste() {
    const CommandStates before = commands();
    SessionChange out;
    if (!map_ || !pasteLayer_.floating())
        return out;
    // The old cells have to be saved before commit overwrites them. The kept area ends just before
    // left and top: with left 10 and width 4 its columns are 6 to 9. The four values are minX,
    // maxX, minY, maxY.
    beginUndo();
    keepForUndo(
        {Saturate32(pasteLayer_.left() - pasteLayer_.width()), Saturate32(pasteLayer_.left() - 1),
         Saturate32(pasteLayer_.top() - pasteLayer_.height()), Saturate32(pasteLayer_.top() - 1)});
    // An empty result means no map cells to recolour; the layer ends all the same.
    if (const auto written = pasteLayer_.commit(*map_))
        out.mapCells.push_back(*written);
    out.rotateLabel = std::string("0");
    out.layerEnded = true;
    finish(out, before);
    return out;
}

// Ends the layer as paste does but writes nothing to the map, so no undo step is begun.
SessionChange EditingSession::dropLayer() {
    const CommandStates before = commands();
    SessionChange out;
    if (!map_ || !pasteLayer_.floating())
        return out;
    pasteLayer_.drop();
    out.rotateLabel = std::string("0");
    out.layerEnded = true;
    finish(out, before);
    return out;
}

// Rotate and the flips change the layer's extent; "Paste info" names its new corners at once.
// Without memory for the new block the block stays as it was and the turn is refused.
SessionChange EditingSession::turnLayer(bool (*turn)(PasteLayer&)) {
    // A turn that returns false yields an empty change. newLayerPicture is set only after a turn
    // that took place, and rotate relies on that.
    SessionChange out;
    try {
        if (!turn(pasteLayer_))
            return out;
    } catch (const std::bad_alloc&) {
        out.refusal = std::string(kNoMemoryForToolMessage);
        return out;
    }
    out.newLayerPicture = out.coverLayer = true;
    out.pasteInfo = TextForPaste(pasteLayer_);
    return out;
}

SessionChange EditingSession::rotate() {
    SessionChange out = turnLayer(turnInPlace_ ? &RotateInPlace : &Rotate);
    // After a refusal or a turn that did nothing, the label keeps showing the old count.
    if (out.newLayerPicture)
        out.rotateLabel = RotationLabel(pasteLayer_.rotationCount());
    return out;
}

SessionChange EditingSession::flipVertical() {
    return turnLayer(turnInPlace_ ? &FlipVerticalInPlace : &FlipVertical);
}

SessionChange EditingSession::flipHorizontal() {
    return turnLayer(turnInPlace_ ? &FlipHorizontalInPlace : &FlipHorizontal);
}

SessionChange EditingSession::layerPress(double u, double v, MouseButtons pressed,
                                         LayerPress* press) {
    SessionChange out;
    if (!map_ || !pasteLayer_.floating())
        return out;
    const LayerPress p = pasteLayer_.press(u, v, pressed);
    // The result is handed out even when the press misses the block's elements; without a map or a
    // floating layer *press is left as it was.
    if (press)
        *press = p;
    if (!p.overElement)
        return out;
    // toolPress returns a whole new change that replaces out, so the shift text can only be set
    // after it.
    out = toolPress(PointerTarget::Layer, p.element.i, p.element.j, pressed);
    if (p.grabbed)
        out.shiftInfo = TextForShift(pasteLayer_);
    return out;
}

SessionChange EditingSession::layerMove(double u, double v, MouseButtons held, LayerMove* move) {
    SessionChange out;
    if (!map_ || !pasteLayer_.floating())
        return out;
    const LayerMove m = pasteLayer_.move(u, v, held, map_->bounds());
    if (move)
        *move = m;
    if (m.ignored)
        return out;
    // As in layerPress, the tool's change replaces out and so comes before the drag's texts; a
    // move that does both reports both.
    if (m.overElement)
        out = toolMove(PointerTarget::Layer, m.element.i, m.element.j, held);
    if (m.dragged) {
        out.shiftInfo = TextForShift(pasteLayer_);
        out.pasteInfo = TextForPaste(pasteLayer_);
        out.coverLayer = true;
    }
    return out;
}

} // namespace elev
