/*
 * Keeps the active tool and the brush, and answers each change of tool with a ToolChange that the
 * caller has to apply. Choosing a tool replaces the active one directly, whereas the edit handlers
 * and the pressed picture go through dropTool, which acts only on the tool that is active. An
 * empty ToolChange therefore also tells the caller here that the tool was not the active one.
 */
#include "tools/tool_palette.h"

namespace elev {

namespace {

BoxRefresh RefreshFor(ToolKind kind) {
    switch (kind) {
    case ToolKind::Pipette:
    case ToolKind::Pencil:
    case ToolKind::FillRectangle:
    case ToolKind::Select:
        return BoxRefresh::PaintBoxes;
    case ToolKind::HeightRectangle:
    case ToolKind::HeightPen:
    case ToolKind::SmoothPen:
    case ToolKind::SmoothRectangle:
        return BoxRefresh::HeightStepBox;
    case ToolKind::Multiplier:
        return BoxRefresh::MultiplierBoxes;
    case ToolKind::None:
        break;
    }
    return BoxRefresh::None;
}

} // namespace

ToolChange ToolPalette::chooseTool(ToolKind kind) {
    ToolChange c;
    // Choosing None drops whatever is active, and does nothing when no tool is.
    if (kind == ToolKind::None)
        return dropTool(active_);
    // Choosing the active tool again releases nothing, but the effects below are still reported,
    // so its boxes are refreshed once more.
    if (active_ != kind)
        c.released = active_;
    c.hidePenOutlines = !IsPenTool(kind);
    c.clearSelHandle = kind != ToolKind::Select;
    c.clearPasteAndShiftTexts = kind == ToolKind::Select;
    c.setCursor = true;
    c.cursorTool = kind;
    c.pressed = kind;
    c.refresh = RefreshFor(kind);
    active_ = kind;
    return c;
}

ToolChange ToolPalette::dropTool(ToolKind kind, bool keepPenOutlines) {
    ToolChange c;
    // Past this test the result is never empty, since setCursor is set; paintBoxEdited and
    // heightStepEdited rely on that.
    if (kind == ToolKind::None || kind != active_)
        return c;
    c.setCursor = true;
    c.cursorTool = ToolKind::None;
    c.released = kind;
    active_ = ToolKind::None;
    c.showPaintCell = kind == ToolKind::Pipette;
    c.hidePenOutlines = IsPenTool(kind) && !keepPenOutlines;
    c.clearSelHandle = kind == ToolKind::Select;
    return c;
}

ToolChange ToolPalette::clickPressedPicture(ToolKind kind) {
    ToolChange c = dropTool(kind);
    // Set here as well because dropTool returns an empty change when the pipette was not active.
    if (kind == ToolKind::Pipette)
        c.showPaintCell = true;
    return c;
}

ToolChange ToolPalette::paintBoxEdited() {
    // Only one tool can be active, so at most one of the two drops takes effect; the second is
    // tried only when the first did nothing.
    ToolChange c = dropTool(ToolKind::Pencil);
    return c.anything() ? c : dropTool(ToolKind::FillRectangle);
}

ToolChange ToolPalette::heightStepEdited() {
    ToolChange c = dropTool(ToolKind::HeightRectangle);
    return c.anything() ? c : dropTool(ToolKind::HeightPen, /*keepPenOutlines=*/true);
}

ToolChange ToolPalette::multiplierBoxEdited() {
    return dropTool(ToolKind::Multiplier);
}

void ToolPalette::selectBrush(BrushShape shape, uint8_t size) {
    brush_ = {shape, size};
    highlighted_ = brush_;
}

} // namespace elev
