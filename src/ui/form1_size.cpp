// The size dialog's effects on the window: a map with new bounds, the old cells kept at their
// coordinates, the selection and the paste layer pulled onto it, and no undo afterwards.

#include "model/info_line.h"
#include "model/map_size_change.h"
#include "ui/busy_cursor.h"
#include "ui/form1.h"
#include "ui/form_size.h"

#include <QLineEdit>
#include <QToolButton>

namespace elev::ui {

void Form1::openSizeDialog() {
    if (!mapGrid_)
        return;
    formSize_->open(mapGrid_->bounds());
}

bool Form1::applyMapSize(const GridBounds& newBounds) {
    if (!mapGrid_)
        return false;
    BusyCursor busy;
    std::optional<SizeChange> change =
        ChangeMapSize(*mapGrid_, newBounds, mapGrid_->bounds(), LayerPlace{});
    if (!change)
        return false;
    mapGrid_ = std::move(change->map);
    REDRAW_MAP();
    sizeInfo_->setText(QString::fromStdString(ElevdumpInfoLine(mapGrid_->bounds())));
    // The snapshot of the old map has been used to carry its cells over; nothing waits.
    undoGrid_ = CellGrid(mapGrid_->bounds());
    undoButton_->setEnabled(false);
    return true;
}

} // namespace elev::ui
