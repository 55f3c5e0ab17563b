#pragma once

#include "tools/brush_footprint.h"
#include "model/tool_kind.h"

namespace elev {

// Which boxes the window refreshes after a tool has been chosen.
enum class BoxRefresh : uint8_t {
    None,
    PaintBoxes,      // ShowPaintCell
    HeightStepBox,   // the step box shows HeightStep / 100
    MultiplierBoxes, // the multiplier's two boxes show their stored values
};

// What the window applies after a change of the active tool, field by field in this order.
// A default-constructed value means "nothing to do".
struct ToolChange {
    ToolKind released = ToolKind::None; // this tool's button shows unpressed again
    ToolKind pressed = ToolKind::None;  // this tool's button shows pressed
    bool hidePenOutlines = false;       // hide PenRec and PenRec3
    bool clearSelHandle = false;        // SelHandle becomes "" (Selection::clearHandle)
    bool clearPasteAndShiftTexts = false;
    bool setCursor = false; // the viewport's pointer becomes CursorTool's picture (None: default)
    ToolKind cursorTool = ToolKind::None;
    BoxRefresh refresh = BoxRefresh::None;
    bool showPaintCell = false; // run ShowPaintCell (the pipette's drop)

    bool anything() const {
        return released != ToolKind::None || pressed != ToolKind::None || hidePenOutlines ||
               clearSelHandle || clearPasteAndShiftTexts || setCursor ||
               refresh != BoxRefresh::None || showPaintCell;
    }
    friend bool operator==(const ToolChange&, const ToolChange&) = default;
};

// The tool panel's state: the active tool and the brush with its highlighted palette box.
// Each operation returns the side effects for the window; the window never changes the state
// behind its back.
class ToolPalette {
  public:
    ToolKind active() const { return active_; }

    // ChooseTool: the click on a tool's button. The previous tool is switched off without its
    // own drop effects; then the chosen tool's side effects, pointer, pressed look and box refresh.
    ToolChange chooseTool(ToolKind kind);

    // DropTool: switches the tool off when it is the active one; otherwise nothing happens.
    // keepPenOutlines is for the step box's drop of the height pen, which leaves the outline.
    ToolChange dropTool(ToolKind kind, bool keepPenOutlines = false);

    // The click on a tool's pressed picture: DropTool(kind); the pipette's picture also runs
    // ShowPaintCell when the pipette was not the active tool.
    ToolChange clickPressedPicture(ToolKind kind);

    // A change of the text of the H, T or R box: drops Pencil and FillRectangle.
    ToolChange paintBoxEdited();
    // A change of the text of the step box: drops HeightRectangle and HeightPen (the latter
    // leaving the outline as it is); the smoothing tools stay active.
    ToolChange heightStepEdited();
    // A change in one of the multiplier's boxes: drops Multiplier.
    ToolChange multiplierBoxEdited();

    // SelectBrush: the click on a palette box or its picture. Nothing else changes.
    void selectBrush(BrushShape shape, uint8_t size);
    const Brush& brush() const { return brush_; }
    // The palette box shown highlighted; at start-up the square of 1 while the brush is the
    // disc of 1 (both cover the same single cell).
    const Brush& highlightedBox() const { return highlighted_; }

  private:
    ToolKind active_ = ToolKind::None;
    Brush brush_{BrushShape::Disc, 1};
    Brush highlighted_{BrushShape::Square, 1};
};

} // namespace elev
