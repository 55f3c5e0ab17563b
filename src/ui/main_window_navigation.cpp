// Moving the view to a cell: Go to cell and the overview.

#include "ui/main_window.h"

namespace elev::ui {

void MainWindow::centreViewOn(CellPoint cell) {
    if (!map() || !view_.onMap(cell))
        return;
    const QSize view = viewSize();
    PlaceCellAtMiddle(view_, cell, view.width(), view.height());
    placeCanvas();
}

} // namespace elev::ui
