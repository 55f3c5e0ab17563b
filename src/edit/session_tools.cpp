// What the active tool does on a press, a move and a release over the map or the paste block:
// pen strokes with their undo pages, the rectangle tools inside the selection, the pipette.

#include "edit/editing_session.h"
#include "tools/height_tools.h"
#include "tools/multiplier.h"
#include "tools/paint_tools.h"
#include "tools/smooth_tools.h"
#include "tools/tool_area.h"

#include <algorithm>
#include <new>

namespace elev {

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
        keepForUndo({Saturate32(x - r), Saturate32(x + r), Saturate32(y - r), Saturate32(y + r)});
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
        changed = SmoothPenDab(g, b, x, y);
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
// the layer over the whole block, without one. What a tool needs from the free memory (the
// smoothing's scratch copy) is taken before the undo step begins, so that a refusal for lack of
// it leaves the map, its undo history and the unsaved mark as they were.
void EditingSession::rectangleTool(PointerTarget target, int32_t x, int32_t y, SessionChange& out) {
    const ToolKind tool = palette_.active();
    const bool onMap = target == PointerTarget::Canvas;
    GridBounds rect;
    if (onMap) {
        if (!RectangleToolActs(selection_.exists(), selection_.rect(), x, y))
            return;
        rect = selection_.rect();
    } else {
        rect = pasteLayer_.buffer().bounds();
    }
    CellGrid& g = grid(target);
    try {
        switch (tool) {
        case ToolKind::SmoothRectangle:
            if (!onMap) {
                SmoothBlockInto(g, scratch_);
                newBlock(std::move(scratch_), out);
                scratch_ = CellGrid();
                return;
            }
            scratch_ = CellGrid();
            if (const auto area = SmoothRectangleScratch(g, rect))
                scratch_ = CellGrid(*area);
            break;
        case ToolKind::Multiplier:
            multiplier_ = ReadMultiplierParameters(multiplierZeroText_, multiplierFactorText_,
                                                   separator(), multiplier_);
            break;
        case ToolKind::FillRectangle:
        case ToolKind::HeightRectangle:
            break;
        default:
            return;
        }
    } catch (const std::bad_alloc&) {
        scratch_ = CellGrid();
        out.refusal = std::string(kNoMemoryForToolMessage);
        return;
    }
    if (onMap) {
        beginUndo();
        keepForUndo(rect);
    }
    std::optional<GridBounds> changed;
    switch (tool) {
    case ToolKind::FillRectangle:
        changed = FillRectangle(g, rect, paintCell_, paintMask_);
        break;
    case ToolKind::HeightRectangle:
        changed = HeightRectangle(g, rect, heightStep_);
        break;
    case ToolKind::SmoothRectangle:
        changed = SmoothRectangle(g, rect, scratch_); // on the scratch made above
        scratch_ = CellGrid();
        break;
    default: // the multiplier
        changed = MultiplyRectangle(g, rect, multiplier_.zero, multiplier_.factor);
        break;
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

} // namespace elev
