#include "edit/editing_session.h"

#include "clipboard/rotate_flip.h"
#include "model/info_line.h"
#include "model/map_size_change.h"
#include "tools/height_step.h"
#include "tools/height_tools.h"
#include "tools/multiplier.h"
#include "tools/paint_tools.h"
#include "tools/smooth_tools.h"
#include "tools/tool_area.h"

#include <algorithm>
#include <climits>
#include <new>

namespace elev {
namespace {

int32_t Held32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

} // namespace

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

void EditingSession::finish(SessionChange& out, const CommandStates& before) const {
    if (commands() != before)
        out.commands = commands();
}

// --- the paint boxes ---

void EditingSession::writePaintBoxes(const PaintBoxTexts& texts, SessionChange& out) {
    paintBoxes_ = texts;
    paintMask_ = MaskOf(paintBoxes_);
    out.paintBoxes = paintBoxes_;
}

void EditingSession::writeShowPaintCell(SessionChange& out) {
    PaintBoxTexts boxes = paintBoxes_;
    ShowPaintCell(paintCell_, boxes, separator());
    writePaintBoxes(boxes, out);
}

SessionChange EditingSession::showPaintCell() {
    SessionChange out;
    writeShowPaintCell(out);
    return out;
}

SessionChange EditingSession::paintBoxEdited(PaintBox box, const std::string& text) {
    (box == PaintBox::Height    ? paintBoxes_.height
     : box == PaintBox::Texture ? paintBoxes_.texture
                                : paintBoxes_.rotation) = text;
    paintMask_ = MaskOf(paintBoxes_);
    SessionChange out;
    apply(palette_.paintBoxEdited(), out);
    return out;
}

SessionChange EditingSession::commitPaintBox(PaintBox box, const std::string& text) {
    const std::string sep = separator();
    PaintBoxTexts boxes = paintBoxes_;
    switch (box) {
    case PaintBox::Height:
        boxes.height = CommitHeightBox(text, paintCell_, sep);
        break;
    case PaintBox::Texture:
        boxes.texture = CommitTextureBox(text, paintCell_, sep);
        break;
    case PaintBox::Rotation:
        boxes.rotation = CommitRotationBox(text, paintCell_, sep);
        break;
    }
    SessionChange out;
    writePaintBoxes(boxes, out);
    return out;
}

SessionChange EditingSession::clickHoleBox() {
    PaintBoxTexts boxes = paintBoxes_;
    boxes.hole = CycleHoleBox(boxes.hole, paintCell_);
    SessionChange out;
    writePaintBoxes(boxes, out);
    return out;
}

// --- the step box and the multiplier's boxes ---

SessionChange EditingSession::heightStepEdited() {
    SessionChange out;
    apply(palette_.heightStepEdited(), out);
    return out;
}

SessionChange EditingSession::commitHeightStep(const std::string& text) {
    SessionChange out;
    out.heightStepBox = CommitHeightStepBox(text, heightStep_, separator());
    return out;
}

SessionChange EditingSession::multiplierBoxEdited(MultiplierBox box, const std::string& text) {
    (box == MultiplierBox::Zero ? multiplierZeroText_ : multiplierFactorText_) = text;
    SessionChange out;
    apply(palette_.multiplierBoxEdited(), out);
    return out;
}

SessionChange EditingSession::commitMultiplierBox(MultiplierBox box, const std::string& text) {
    SessionChange out;
    if (box == MultiplierBox::Zero) {
        multiplierZeroText_ = CommitMultiplierZeroBox(text, multiplier_.zero, separator());
        out.multiplierZeroBox = multiplierZeroText_;
    } else {
        multiplierFactorText_ = CommitMultiplierFactorBox(text, multiplier_.factor, separator());
        out.multiplierFactorBox = multiplierFactorText_;
    }
    return out;
}

SessionChange EditingSession::showMultiplierBoxes() {
    SessionChange out;
    multiplierZeroText_ = ShowMultiplierZero(multiplier_.zero, separator());
    multiplierFactorText_ = ShowMultiplierFactor(multiplier_.factor, separator());
    out.multiplierZeroBox = multiplierZeroText_;
    out.multiplierFactorBox = multiplierFactorText_;
    return out;
}

// --- the tool palette ---

// The state parts of a change of the active tool, in the palette's order; the window shows
// the rest.
void EditingSession::apply(const ToolChange& c, SessionChange& out) {
    if (!c.anything())
        return;
    if (c.clearSelHandle)
        selection_.clearHandle();
    if (c.clearPasteAndShiftTexts) {
        out.pasteInfo = std::string();
        out.shiftInfo = std::string();
    }
    switch (c.refresh) {
    case BoxRefresh::PaintBoxes:
        writeShowPaintCell(out);
        break;
    case BoxRefresh::HeightStepBox:
        out.heightStepBox = HeightStepText(heightStep_, separator());
        break;
    case BoxRefresh::MultiplierBoxes: {
        const SessionChange boxes = showMultiplierBoxes();
        out.multiplierZeroBox = boxes.multiplierZeroBox;
        out.multiplierFactorBox = boxes.multiplierFactorBox;
        break;
    }
    case BoxRefresh::None:
        break;
    }
    if (c.showPaintCell)
        writeShowPaintCell(out);
    out.toolChanges.push_back(c);
}

SessionChange EditingSession::chooseTool(ToolKind kind) {
    SessionChange out;
    apply(palette_.chooseTool(kind), out);
    return out;
}

SessionChange EditingSession::dropTool(ToolKind kind) {
    SessionChange out;
    apply(palette_.dropTool(kind), out);
    return out;
}

SessionChange EditingSession::clickPressedPicture(ToolKind kind) {
    SessionChange out;
    apply(palette_.clickPressedPicture(kind), out);
    return out;
}

// --- reads ---

SessionChange EditingSession::loadMap(CellGrid map) {
    SessionChange out;
    undo_.reset(map.bounds());
    selection_.mapLoaded();
    pasteLayer_.mapLoaded();
    penStroke_ = PenStroke();
    map_ = std::move(map);
    out.wholeMap = true;
    out.layerEnded = true;
    out.selectionOutline = true;
    out.selectInfo = out.pasteInfo = out.shiftInfo = std::string();
    out.rotateLabel = "0";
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
    out.wholeMap = hasMap();
    out.newLayerPicture = pasteLayer_.floating();
    return out;
}

// --- undo ---

void EditingSession::beginUndo() {
    if (map_)
        undo_.begin();
}

void EditingSession::keepForUndo(const GridBounds& cells) {
    if (map_)
        undo_.keep(*map_, cells); // short of memory the edit goes on without its undo
}

SessionChange EditingSession::undoLast() {
    const CommandStates before = commands();
    SessionChange out;
    if (!map_ || !undo_.waiting())
        return out;
    out.mapCells = undo_.restore(*map_);
    finish(out, before);
    return out;
}

// --- the tools ---

void EditingSession::recolour(PointerTarget target, const GridBounds& cells, SessionChange& out) {
    (target == PointerTarget::Canvas ? out.mapCells : out.layerElements).push_back(cells);
}

namespace {

std::optional<GridBounds> BoundsOf(const Footprint& cells) {
    if (cells.empty())
        return std::nullopt;
    GridBounds b{cells[0].x, cells[0].x, cells[0].y, cells[0].y};
    for (const CellPos& c : cells) {
        b.minX = std::min(b.minX, c.x);
        b.maxX = std::max(b.maxX, c.x);
        b.minY = std::min(b.minY, c.y);
        b.maxY = std::max(b.maxY, c.y);
    }
    return b;
}

} // namespace

void EditingSession::penDab(PointerTarget target, int32_t x, int32_t y, SessionChange& out) {
    CellGrid& g = grid(target);
    const Brush& b = palette_.brush();
    if (target == PointerTarget::Canvas) {
        const int64_t r = b.radius();
        keepForUndo({Held32(x - r), Held32(x + r), Held32(y - r), Held32(y + r)});
    }
    Footprint changed;
    switch (palette_.active()) {
    case ToolKind::Pencil:
        changed = PencilDab(g, b, x, y, paintCell_, paintMask_);
        break;
    case ToolKind::HeightPen:
        changed = HeightPenDab(g, b, x, y, heightStep_);
        break;
    case ToolKind::SmoothPen:
        changed = SmoothPenDab(g, b, x, y, scratch_);
        break;
    default:
        return;
    }
    if (const auto cells = BoundsOf(changed))
        recolour(target, *cells, out);
}

void EditingSession::newBlock(CellGrid&& block, SessionChange& out) {
    if (!pasteLayer_.takeBlock(std::move(block)))
        return;
    out.newLayerPicture = true;
    out.coverLayer = true;
}

// A rectangle tool's press: on the map only inside the selection, with the undo snapshot; on
// the layer over the whole block, without one.
void EditingSession::rectangleTool(PointerTarget target, int32_t x, int32_t y, SessionChange& out) {
    const ToolKind tool = palette_.active();
    const bool onMap = target == PointerTarget::Canvas;
    GridBounds rect;
    if (onMap) {
        if (!RectangleToolActs(selection_.exists(), selection_.rect(), x, y))
            return;
        rect = selection_.rect();
        beginUndo();
        keepForUndo(rect);
    } else {
        rect = pasteLayer_.buffer().bounds();
    }
    CellGrid& g = grid(target);
    std::optional<GridBounds> changed;
    // Only the smoothing allocates (its scratch grid), before it changes any cell.
    try {
        switch (tool) {
        case ToolKind::FillRectangle:
            changed = FillRectangle(g, rect, paintCell_, paintMask_);
            break;
        case ToolKind::HeightRectangle:
            changed = HeightRectangle(g, rect, heightStep_);
            break;
        case ToolKind::SmoothRectangle:
            if (!onMap) {
                SmoothBlockInto(g, scratch_);
                newBlock(std::move(scratch_), out);
                scratch_ = CellGrid();
                return;
            }
            changed = SmoothRectangle(g, rect, scratch_);
            break;
        case ToolKind::Multiplier:
            multiplier_ = ReadMultiplierParameters(multiplierZeroText_, multiplierFactorText_,
                                                   separator(), multiplier_);
            changed = MultiplyRectangle(g, rect, multiplier_.zero, multiplier_.factor);
            break;
        default:
            return;
        }
    } catch (const std::bad_alloc&) {
        scratch_ = CellGrid();
        out.refusal = std::string(kNoMemoryForToolMessage);
        return;
    }
    if (changed)
        recolour(target, *changed, out);
}

SessionChange EditingSession::toolPress(PointerTarget target, int32_t x, int32_t y,
                                        MouseButtons pressed) {
    const CommandStates before = commands();
    SessionChange out;
    if (!map_)
        return out;
    const ToolKind tool = palette_.active();
    if (IsPenTool(tool)) {
        const StrokeStep step = penStroke_.press(target, pressed);
        if (step.takeUndoSnapshot)
            beginUndo();
        if (step.dab)
            penDab(target, x, y, out);
    } else if (pressed.onlyLeft()) {
        switch (tool) {
        case ToolKind::Pipette: {
            const CellGrid& g = grid(target);
            paintCell_ = PipettePick(g, x, y);
            writePaintBoxes(PipetteBoxTexts(g.at(x, y), separator()), out);
            apply(palette_.dropTool(ToolKind::Pipette), out);
            break;
        }
        case ToolKind::FillRectangle:
        case ToolKind::HeightRectangle:
        case ToolKind::SmoothRectangle:
        case ToolKind::Multiplier:
            rectangleTool(target, x, y, out);
            break;
        default: // Select has its own press handling on the canvas; None does nothing
            break;
        }
    }
    finish(out, before);
    return out;
}

SessionChange EditingSession::toolMove(PointerTarget target, int32_t x, int32_t y,
                                       MouseButtons held) {
    SessionChange out;
    if (!map_)
        return out;
    const ToolKind tool = palette_.active();
    if (tool == ToolKind::Pipette) {
        // The live preview: on the map not while panning with the right button alone.
        if (target == PointerTarget::Canvas && held.onlyRight())
            return out;
        writePaintBoxes(PipetteBoxTexts(grid(target).at(x, y), separator()), out);
        return out;
    }
    if (IsPenTool(tool) && penStroke_.move(target, held).dab)
        penDab(target, x, y, out);
    return out;
}

SessionChange EditingSession::toolRelease(MouseButtons released) {
    penStroke_.release(released);
    SessionChange out;
    writeShowPaintCell(out);
    return out;
}

SessionChange EditingSession::pointerLeftMap() {
    SessionChange out;
    if (palette_.active() == ToolKind::Pipette)
        writeShowPaintCell(out); // ends the pipette's live preview
    return out;
}

// --- the selection ---

SessionChange EditingSession::selectionPress(int32_t x, int32_t y, MouseButtons pressed) {
    SessionChange out;
    const bool wasShown = selection_.outlineVisible();
    selection_.press(palette_.active(), pressed, x, y);
    out.selectionOutline = wasShown != selection_.outlineVisible();
    return out;
}

SessionChange EditingSession::selectionMove(int32_t x, int32_t y, MouseButtons held,
                                            std::optional<SizingPointer>* pointer) {
    const CommandStates before = commands();
    SessionChange out;
    if (!map_)
        return out;
    const SelectionMove m = selection_.move(palette_.active(), held, x, y, map_->bounds());
    switch (m.step) {
    case SelectionMove::Step::None:
        break;
    case SelectionMove::Step::HandleSearch:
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
    try {
        if (!pasteLayer_.copyFrom(*map_, selection_.rect()))
            return out;
    } catch (const std::bad_alloc&) {
        out.refusal = std::string(kNoMemoryForCopyMessage);
        return out;
    }
    out.rotateLabel = "0";
    out.newLayerPicture = true;
    out.coverLayer = true;
    out.shiftInfo = "N 0  W 0";
    out.pasteInfo = TextForPaste(pasteLayer_);
    out.selectInfo = out.pasteInfo;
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
    beginUndo();
    keepForUndo({Held32(pasteLayer_.left() - pasteLayer_.width()), Held32(pasteLayer_.left() - 1),
                 Held32(pasteLayer_.top() - pasteLayer_.height()), Held32(pasteLayer_.top() - 1)});
    if (const auto written = pasteLayer_.commit(*map_))
        out.mapCells.push_back(*written);
    out.rotateLabel = "0";
    out.layerEnded = true;
    finish(out, before);
    return out;
}

// Rotate and the flips change the layer's extent; "Paste info" names its new corners at once.
SessionChange EditingSession::rotate() {
    SessionChange out;
    if (!Rotate(pasteLayer_))
        return out;
    out.rotateLabel = RotationLabel(pasteLayer_.rotationCount());
    out.newLayerPicture = out.coverLayer = true;
    out.pasteInfo = TextForPaste(pasteLayer_);
    return out;
}

SessionChange EditingSession::flipVertical() {
    SessionChange out;
    if (!FlipVertical(pasteLayer_))
        return out;
    out.newLayerPicture = out.coverLayer = true;
    out.pasteInfo = TextForPaste(pasteLayer_);
    return out;
}

SessionChange EditingSession::flipHorizontal() {
    SessionChange out;
    if (!FlipHorizontal(pasteLayer_))
        return out;
    out.newLayerPicture = out.coverLayer = true;
    out.pasteInfo = TextForPaste(pasteLayer_);
    return out;
}

SessionChange EditingSession::layerPress(double u, double v, MouseButtons pressed,
                                         LayerPress* press) {
    SessionChange out;
    if (!map_ || !pasteLayer_.floating())
        return out;
    const LayerPress p = pasteLayer_.press(u, v, pressed);
    if (press)
        *press = p;
    if (!p.overElement)
        return out;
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
    if (m.overElement)
        out = toolMove(PointerTarget::Layer, m.element.i, m.element.j, held);
    if (m.dragged) {
        out.shiftInfo = TextForShift(pasteLayer_);
        out.pasteInfo = TextForPaste(pasteLayer_);
        out.coverLayer = true;
    }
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
        PageUndo undo;
        undo.reset(change->map.bounds());
        undo_ = std::move(undo);
    } catch (const std::bad_alloc&) {
        out.refusal = std::string(kNoMemoryForSizeMessage);
        return out;
    }
    map_ = std::move(change->map);
    // The selection and the layer come back onto the new map; the old cells were carried over
    // at their coordinates, and nothing waits to be undone.
    selection_.setRect(change->selection);
    pasteLayer_.placeAt(change->layer.left, change->layer.top);
    out.shiftInfo = TextForShift(pasteLayer_);
    out.pasteInfo = TextForPaste(pasteLayer_);
    out.coverLayer = true;
    out.wholeMap = true;
    out.selectionOutline = true;
    out.sizeInfo = ElevdumpInfoLine(map_->bounds());
    if (applied)
        *applied = true;
    out.commands = commands(); // Undo is disabled in any case
    return out;
}

} // namespace elev
