// The Undo button: the session copies back the pages the last operation wrote, and only those
// are recoloured; the canvas keeps its place and zoom, the layer its visibility.

#include "ui/busy_cursor.h"
#include "ui/main_window.h"

namespace elev::ui {

void MainWindow::undoLastOperation() {
    if (!map() || !undoSnapshot().waiting())
        return;
    BusyCursor busy;
    SessionChange change = session_.undoLast();
    // Undo shows the whole map in the current colouring. The pages it restored are enough
    // unless a Map option chosen but not applied has changed the mode since the map was last
    // coloured as a whole; then every cell is recoloured, as a whole-map undo would.
    if (mapMode() != wholeMapMode_) {
        change.mapCells.clear();
        change.wholeMap = true;
    }
    showChange(change);
    viewCentre_ = LimitToMap(viewCentre_, view_.bounds);
}

} // namespace elev::ui
