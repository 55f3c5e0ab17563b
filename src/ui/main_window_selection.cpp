// The Select tool on the canvas: a new selection by dragging, the sixteen handles with their
// sizing pointers, the handle drags and "Select ALL". The rules live in the session's
// Selection; the window shows the outline SelRec and the pointers.

#include "ui/icons.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"

#include <algorithm>
#include <climits>

namespace elev::ui {
namespace {

QCursor SizingCursor(SizingPointer p) {
    switch (p) {
    case SizingPointer::NorthSouth:
        return QCursor(Qt::SizeVerCursor);
    case SizingPointer::WestEast:
        return QCursor(Qt::SizeHorCursor);
    case SizingPointer::NorthWestSouthEast:
        return QCursor(Qt::SizeFDiagCursor);
    case SizingPointer::NorthEastSouthWest:
        return QCursor(Qt::SizeBDiagCursor);
    case SizingPointer::SelectToolCursor:
        break;
    }
    return ToolCursor(ToolKind::Select);
}

} // namespace

// Ignored until a map is loaded: there is nothing to select.
void MainWindow::selectAll() {
    showChange(session_.selectAll());
}

void MainWindow::selectionPressed(const CellPoint& cell, MouseButtons pressed) {
    showChange(session_.selectionPress(int32_t(cell.x), int32_t(cell.y), pressed));
}

void MainWindow::selectionMoved(const CellPoint& cell, MouseButtons held) {
    if (!map())
        return;
    // Cells far off the map (a fast drag out of a huge canvas) are held to the 32-bit range.
    std::optional<SizingPointer> pointer;
    const SessionChange change =
        session_.selectionMove(Saturate32(cell.x), Saturate32(cell.y), held, &pointer);
    if (pointer)
        setViewportCursor(SizingCursor(*pointer));
    showChange(change);
}

} // namespace elev::ui
