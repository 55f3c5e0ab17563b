// The active tool's press over the map or the paste block, handed to the session. The rules of
// the tools (strokes, rectangles, the pipette) live in the session; the window adds the busy
// pointer of the slower rectangle tools and shows what changed.

#include "ui/busy_cursor.h"
#include "ui/main_window.h"

namespace elev::ui {

void MainWindow::toolPress(PointerTarget target, int32_t x, int32_t y, MouseButtons pressed) {
    SessionChange change;
    {
        // The rectangle tools but the fill show the busy pointer while they run.
        const ToolKind tool = activeTool();
        std::optional<BusyCursor> busy;
        if (pressed.onlyLeft() &&
            (tool == ToolKind::HeightRectangle || tool == ToolKind::SmoothRectangle ||
             tool == ToolKind::Multiplier))
            busy.emplace();
        change = session_.toolPress(target, x, y, pressed);
    }
    showChange(change);
}

} // namespace elev::ui
