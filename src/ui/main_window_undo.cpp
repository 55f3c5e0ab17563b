// The Undo button: the session copies back the pages the last operation wrote, and the window
// recolours what its answer names; the canvas keeps its place and zoom, the layer its visibility.

#include "ui/busy_cursor.h"
#include "ui/main_window.h"

namespace elev::ui {

void MainWindow::undoLastOperation() {
    if (!map() || !undoSnapshot().waiting())
        return;
    BusyCursor busy;
    showChange(session_.undoLast());
    viewCentre_ = LimitToMap(viewCentre_, view_.bounds);
}

} // namespace elev::ui
