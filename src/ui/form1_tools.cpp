// What the active tool does on a press, a move and a release. The map canvas and the paste
// layer both come here, so that every tool acts on the map and on the floating block through
// the same path: target Canvas with a map cell (x, y), target Layer with an element (i, j) of
// the paste block. The callers have already turned the pointer into the cell, dropped moves
// that stay in one cell, and shown the pen outline; the status text follows afterwards.
//
// Pen strokes (pencil, height pen, smooth pen) go through penStroke_: a stroke keeps the
// target of its press until the release, and only a press on the map takes the undo snapshot.
// Every tool repaints exactly the cells it changed; none redraws the whole map.

#include "tools/height_tools.h"
#include "tools/multiplier.h"
#include "tools/multiplier_boxes.h"
#include "tools/paint_tools.h"
#include "tools/smooth_tools.h"
#include "tools/tool_area.h"
#include "ui/busy_cursor.h"
#include "ui/form1.h"
#include "ui/message_boxes.h"
#include "ui/number_text.h"

#include <QLineEdit>
#include <algorithm>
#include <new>

namespace elev::ui {
namespace {

std::string Separator() {
    return DecimalSeparator().toStdString();
}

} // namespace

CellGrid& Form1::toolGrid(PointerTarget target) {
    return target == PointerTarget::Canvas ? *mapGrid_ : pasteLayer_.buffer();
}

void Form1::drawToolCells(PointerTarget target, const Footprint& cells) {
    if (target == PointerTarget::Canvas)
        for (const CellPos& c : cells)
            DrawCell(c.x, c.y);
    else
        for (const CellPos& c : cells)
            DrawLayerCell(c.x, c.y);
}

void Form1::drawToolRect(PointerTarget target, const GridBounds& cells) {
    if (target == PointerTarget::Canvas)
        DrawCells(cells);
    else
        DrawLayerCells(cells);
}

// One dab of the active pen at (x, y) of the target.
void Form1::penDab(PointerTarget target, int32_t x, int32_t y) {
    CellGrid& grid = toolGrid(target);
    const Brush& b = palette_.brush();
    if (target == PointerTarget::Canvas) {
        const int64_t r = b.radius();
        const auto held = [](int64_t v) {
            return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
        };
        keepForUndo({held(x - r), held(x + r), held(y - r), held(y + r)});
    }
    switch (palette_.active()) {
    case ToolKind::Pencil:
        drawToolCells(target, PencilDab(grid, b, x, y, paintCell_, MaskOf(paintBoxTexts())));
        return;
    case ToolKind::HeightPen:
        drawToolCells(target, HeightPenDab(grid, b, x, y, heightStep_));
        return;
    case ToolKind::SmoothPen:
        drawToolCells(target, SmoothPenDab(grid, b, x, y, scratchGrid_));
        return;
    default:
        return;
    }
}

// A rectangle tool's press: on the map only inside the selection, with one undo snapshot;
// on the layer over the whole block, without one.
void Form1::rectangleTool(PointerTarget target, int32_t x, int32_t y) {
    const ToolKind tool = palette_.active();
    const bool onMap = target == PointerTarget::Canvas;
    GridBounds rect;
    if (onMap) {
        if (!RectangleToolActs(selection_.exists(), selection_.rect().bounds(), x, y))
            return;
        rect = selection_.rect().bounds();
    } else {
        rect = pasteLayer_.buffer().bounds();
    }
    // The fill keeps the tool's pointer; the others show the busy pointer while they run.
    std::optional<BusyCursor> busy;
    if (tool != ToolKind::FillRectangle)
        busy.emplace();
    if (onMap) {
        UNDO_SAVE();
        keepForUndo(rect);
    }
    CellGrid& grid = toolGrid(target);
    std::optional<GridBounds> changed;
    // Only the smoothing allocates (its scratch grid), before it changes any cell.
    try {
        switch (tool) {
        case ToolKind::FillRectangle:
            changed = FillRectangle(grid, rect, paintCell_, MaskOf(paintBoxTexts()));
            break;
        case ToolKind::HeightRectangle:
            changed = HeightRectangle(grid, rect, heightStep_);
            break;
        case ToolKind::SmoothRectangle:
            if (!onMap) {
                // The whole block through the scratch grid, installed by GRAPH_P3.
                SmoothBlockInto(grid, scratchGrid_);
                GRAPH_P3(std::move(scratchGrid_));
                scratchGrid_ = CellGrid();
                return;
            }
            changed = SmoothRectangle(grid, rect, scratchGrid_);
            break;
        case ToolKind::Multiplier: {
            multiplier_ = ReadMultiplierParameters(multiplierZero_->text().toStdString(),
                                                   multiplierFactor_->text().toStdString(),
                                                   Separator(), multiplier_);
            changed = MultiplyRectangle(grid, rect, multiplier_.zero, multiplier_.factor);
            break;
        }
        default:
            return;
        }
    } catch (const std::bad_alloc&) {
        scratchGrid_ = CellGrid();
        busy.reset();
        boxes_->critical(this, kEditorTitle,
                         QString::fromUtf8(kNoMemoryForToolMessage.data(),
                                           qsizetype(kNoMemoryForToolMessage.size())));
        return;
    }
    if (changed)
        drawToolRect(target, *changed);
}

void Form1::toolPress(PointerTarget target, int32_t x, int32_t y, MouseButtons pressed) {
    const ToolKind tool = palette_.active();
    if (IsPenTool(tool)) {
        const StrokeStep step = penStroke_.press(target, pressed, true);
        if (step.takeUndoSnapshot)
            UNDO_SAVE();
        if (step.dab)
            penDab(target, x, y);
        return;
    }
    if (!pressed.onlyLeft())
        return;
    switch (tool) {
    case ToolKind::Pipette: {
        const Cell& picked = toolGrid(target).at(x, y);
        setPaintCell(PipettePick(toolGrid(target), x, y), PipetteBoxTexts(picked, Separator()));
        DropTool(ToolKind::Pipette);
        return;
    }
    case ToolKind::FillRectangle:
    case ToolKind::HeightRectangle:
    case ToolKind::SmoothRectangle:
    case ToolKind::Multiplier:
        rectangleTool(target, x, y);
        return;
    default: // Select has its own press handling on the canvas; None does nothing
        return;
    }
}

void Form1::toolMove(PointerTarget target, int32_t x, int32_t y, MouseButtons held) {
    const ToolKind tool = palette_.active();
    if (tool == ToolKind::Pipette) {
        // The live preview: on the map not while panning with the right button alone.
        if (target == PointerTarget::Canvas && held.onlyRight())
            return;
        showPaintBoxTexts(PipetteBoxTexts(toolGrid(target).at(x, y), Separator()));
        return;
    }
    if (!IsPenTool(tool))
        return;
    if (penStroke_.move(target, held, true).dab)
        penDab(target, x, y);
}

void Form1::toolRelease(PointerTarget, MouseButtons released) {
    penStroke_.release(released);
}

// --- the multiplier's boxes (their edits drop the tool, see form1_palette.cpp) ---

// Focus loss: a number is taken, and the box shows the stored value either way.
void Form1::commitMultiplierBox(QLineEdit* box) {
    const std::string text = box->text().toStdString();
    const std::string shown =
        box == multiplierZero_ ? CommitMultiplierZeroBox(text, multiplier_.zero, Separator())
                               : CommitMultiplierFactorBox(text, multiplier_.factor, Separator());
    box->setText(QString::fromStdString(shown));
}

void Form1::showMultiplierBoxes() {
    multiplierZero_->setText(
        QString::fromStdString(ShowMultiplierZero(multiplier_.zero, Separator())));
    multiplierFactor_->setText(
        QString::fromStdString(ShowMultiplierFactor(multiplier_.factor, Separator())));
}

} // namespace elev::ui
