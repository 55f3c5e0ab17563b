// The single level of undo: one whole-map snapshot, restored by the Undo button.

#include "ui/busy_cursor.h"
#include "ui/form1.h"

#include <QToolButton>

namespace elev::ui {

void Form1::UNDO_SAVE() {
    if (!mapGrid_)
        return;
    undo_.save(*mapGrid_);
    undoButton_->setEnabled(undo_.waiting());
}

void Form1::UNDO_MAKE() {
    if (!mapGrid_ || !undo_.waiting())
        return;
    BusyCursor busy;
    undo_.restore(*mapGrid_);
    REDRAW_MAP(); // the canvas keeps its place and zoom, the layer its visibility
    undoButton_->setEnabled(undo_.waiting());
}

} // namespace elev::ui
