// The single level of undo: the pages an operation wrote, restored by the Undo button.

#include "ui/busy_cursor.h"
#include "ui/form1.h"

#include <QToolButton>

namespace elev::ui {

void Form1::UNDO_SAVE() {
    if (!mapGrid_)
        return;
    undo_.begin();
    undoButton_->setEnabled(undo_.waiting());
}

void Form1::keepForUndo(const GridBounds& cells) {
    if (!mapGrid_)
        return;
    // Short of memory the operation goes on without its undo, and the button says so.
    if (!undo_.keep(*mapGrid_, cells))
        undoButton_->setEnabled(false);
}

void Form1::UNDO_MAKE() {
    if (!mapGrid_ || !undo_.waiting())
        return;
    BusyCursor busy;
    // Only the pages the last operation wrote are copied back and recoloured; the canvas keeps
    // its place and zoom, the layer its visibility.
    for (const GridBounds& cells : undo_.restore(*mapGrid_))
        DrawCells(cells);
    viewCentre_ = LimitToMap(viewCentre_, view_.bounds);
    undoButton_->setEnabled(undo_.waiting());
}

} // namespace elev::ui
