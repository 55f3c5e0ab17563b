// The size dialog's effects on the window: a map with new bounds, the old cells kept at their
// coordinates, the selection and the paste layer pulled onto it, and no undo afterwards.

#include "model/info_line.h"
#include "model/map_size_change.h"
#include "ui/busy_cursor.h"
#include "ui/form1.h"
#include "ui/form_size.h"
#include "ui/message_boxes.h"

#include <QImage>
#include <QLineEdit>
#include <QToolButton>
#include <new>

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
    const SelectionRect& sel = selection_.rect();
    const LayerPlace place{int32_t(pasteLayer_.left()), int32_t(pasteLayer_.top()),
                           int32_t(pasteLayer_.width()), int32_t(pasteLayer_.height())};
    std::optional<SizeChange> change;
    try {
        // Everything the new size needs is allocated before the first change, so that a
        // shortage of memory leaves the map, the undo snapshot and the window as they were:
        // the new map, a picture of its size (freed again for the redraw to take), and the
        // new undo grid last, since it drops the waiting snapshot.
        change = ChangeMapSize(*mapGrid_, newBounds,
                               GridBounds{sel.minX, sel.maxX, sel.minY, sel.maxY}, place);
        if (!change)
            return false;
        if (QImage(change->map.width(), change->map.height(), QImage::Format_RGB32).isNull())
            throw std::bad_alloc();
        undo_.reset(change->map.bounds());
    } catch (const std::bad_alloc&) {
        change.reset();
        boxes_->critical(formSize_, kEditorTitle,
                         QString::fromUtf8(kNoMemoryForSizeMessage.data(),
                                           qsizetype(kNoMemoryForSizeMessage.size())));
        return false;
    }
    mapGrid_ = std::move(change->map);
    view_.bounds = mapGrid_->bounds();
    // The selection and the layer come back onto the new map; the layer's clamps are the
    // move's, the same that gave change->layer.
    selection_.setRect({change->selection.minX, change->selection.maxX, change->selection.minY,
                        change->selection.maxY});
    pasteLayer_.pullOntoMap(mapGrid_->bounds());
    TEXT_FOR_SHIFT();
    TEXT_FOR_PASTE();
    CoverLayer();
    REDRAW_MAP();
    placeLayer();
    sizeInfo_->setText(QString::fromStdString(ElevdumpInfoLine(mapGrid_->bounds())));
    // The snapshot of the old map has been used to carry its cells over; nothing waits (the
    // undo grid was re-created with the new bounds above).
    undoButton_->setEnabled(false);
    return true;
}

} // namespace elev::ui
