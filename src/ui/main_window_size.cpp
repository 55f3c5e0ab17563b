// The size dialog's effects on the window: a map with new bounds, the old cells kept at their
// coordinates, the selection and the paste layer pulled onto it, and no undo afterwards.

#include "model/info_line.h"
#include "model/map_size_change.h"
#include "ui/busy_cursor.h"
#include "ui/main_window.h"
#include "ui/message_boxes.h"
#include "ui/size_dialog.h"

#include <QImage>
#include <QLineEdit>
#include <QToolButton>
#include <new>

namespace elev::ui {

void MainWindow::openSizeDialog() {
    if (!map())
        return;
    formSize_->open(map()->bounds());
}

bool MainWindow::applyMapSize(const GridBounds& newBounds) {
    if (!map())
        return false;
    BusyCursor busy;
    const auto refuse = [this] {
        boxes_->critical(formSize_, kEditorTitle,
                         QString::fromUtf8(kNoMemoryForSizeMessage.data(),
                                           qsizetype(kNoMemoryForSizeMessage.size())));
        return false;
    };
    // A picture of the new size must fit as well as the new map (the session allocates that
    // before it changes anything); the picture is freed again for the redraw to take.
    if (newBounds.minX <= newBounds.maxX && newBounds.minY <= newBounds.maxY &&
        newBounds.cellCount() <= kMaxGridCells &&
        QImage(int(newBounds.width()), int(newBounds.height()), QImage::Format_RGB32).isNull())
        return refuse();
    bool applied = false;
    SessionChange change = session_.changeSize(newBounds, &applied);
    if (!change.refusal.empty())
        return refuse();
    if (!applied)
        return false;
    showChange(change);
    return true;
}

} // namespace elev::ui
