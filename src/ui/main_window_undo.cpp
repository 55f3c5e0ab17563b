// Undo and Redo: the session trades the pages of a step with the map's, and the window
// recolours what its answer names; the canvas keeps its place and zoom, the layer its
// visibility. A step that changed the map's size redraws the whole map at its new bounds.

#include "ui/busy_cursor.h"
#include "ui/main_window.h"
#include "ui/size_dialog.h"

#include <QKeySequence>
#include <QShortcut>

namespace elev::ui {

void MainWindow::undoLastOperation() {
    if (!map() || !undoSnapshot().waiting())
        return;
    BusyCursor busy;
    showUndoStep(session_.undoLast());
}

void MainWindow::redoLastOperation() {
    if (!map() || !session_.canRedo())
        return;
    BusyCursor busy;
    showUndoStep(session_.redoLast());
}

void MainWindow::showUndoStep(const SessionChange& change) {
    showChange(change);
    if (change.sizeInfo && map())
        formSize_->showBounds(map()->bounds());
    viewCentre_ = LimitToMap(viewCentre_, view_.bounds);
}

// Ctrl+Y and Ctrl+Shift+Z, as Ctrl+Z: not in the middle of a pen stroke, and left to a text
// box that has the keyboard focus.
void MainWindow::setUpRedo() {
    for (const QKeySequence& key :
         {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        auto* shortcut = new QShortcut(key, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (!session_.strokeActive())
                redoLastOperation();
        });
    }
}

} // namespace elev::ui
