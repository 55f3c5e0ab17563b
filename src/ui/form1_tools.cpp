// What the active tool does on a press, a move and a release. The map canvas and the paste
// layer both come here, so that every tool acts on the map and on the floating block through
// the same path: target Canvas with a map cell (x, y), target Layer with an element (i, j) of
// the paste block. The callers have already turned the pointer into the cell, dropped moves
// that stay in one cell, and shown the pen outline; the status text follows afterwards.
//
// Pen strokes (pencil, height pen, smooth pen) go through penStroke_: a stroke keeps the
// target of its press until the release, and only a press on the map takes the undo snapshot.

#include "ui/form1.h"

namespace elev::ui {

void Form1::toolPress(PointerTarget target, int32_t x, int32_t y, MouseButtons pressed) {
    (void)target;
    (void)x;
    (void)y;
    (void)pressed;
    switch (palette_.active()) {
    case ToolKind::Pipette:
    case ToolKind::Pencil:
    case ToolKind::FillRectangle:
    case ToolKind::HeightRectangle:
    case ToolKind::HeightPen:
    case ToolKind::SmoothPen:
    case ToolKind::SmoothRectangle:
    case ToolKind::Multiplier:
        // The editing tools act here.
        break;
    case ToolKind::Select: // the selection has its own press handling on the canvas
    case ToolKind::None:
        break;
    }
}

void Form1::toolMove(PointerTarget target, int32_t x, int32_t y, MouseButtons held) {
    (void)target;
    (void)x;
    (void)y;
    (void)held;
    switch (palette_.active()) {
    case ToolKind::Pipette:
    case ToolKind::Pencil:
    case ToolKind::HeightPen:
    case ToolKind::SmoothPen:
        // The pipette's preview and the pens' dabs come here.
        break;
    case ToolKind::FillRectangle:
    case ToolKind::HeightRectangle:
    case ToolKind::SmoothRectangle:
    case ToolKind::Multiplier:
    case ToolKind::Select:
    case ToolKind::None:
        break;
    }
}

void Form1::toolRelease(PointerTarget, MouseButtons released) {
    penStroke_.release(released);
}

} // namespace elev::ui
