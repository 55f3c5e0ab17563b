// Copy, the floating paste layer Picture3 with its move in whole cells, Paste, Rotate and the
// flips. The layer is a child of the canvas holding one pixel per element of the paste block,
// scaled by the zoom when painted, so it looks the same at every zoom and moves with the
// canvas when the canvas is panned.

#include "clipboard/rotate_flip.h"
#include "formats/fragment_writer.h"
#include "render/map_image.h"
#include "ui/busy_cursor.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/pixel_rect_qt.h"
#include "ui/message_boxes.h"
#include "ui/mouse_state.h"
#include "ui/save_dialog.h"
#include "ui/viewport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <new>

namespace elev::ui {

void MainWindow::buildLayer() {
    layer_ = new MapCanvas(canvas_, view_);
    layer_->setObjectName(QStringLiteral("Picture3"));
    layer_->setAccessibleName(QStringLiteral("Paste layer"));
    layer_->onPress = [this](QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        layerPressed(p, b, bs);
    };
    layer_->onMove = [this](QPoint p, Qt::MouseButtons bs) { layerMoved(p, bs); };
    layer_->onRelease = [this](QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        layerReleased(p, b, bs);
    };
    layer_->onFilesDropped = [this](const QStringList& files) { dropFiles(files); };
    layer_->onWheel = [this](QPoint p, int angle) {
        viewport_->takeWheel(canvas_->mapToParent(layer_->mapToParent(p)), angle);
    };
    layer_->overlayPainter = [this](QPainter& p, const QRect& exposed) {
        paintLayerOverlay(p, exposed);
    };
    // The layer has no tooltip of its own; without this the canvas's tooltip, which names the
    // last map cell, would show through over the layer's elements.
    layer_->installEventFilter(this);
    layer_->hide();
}

void MainWindow::copySelection() {
    if (!map() || !selection().exists())
        return;
    // The block's picture is allocated before the old layer is replaced, and the new layer is
    // drawn into it.
    const SelectionRect& r = selection().rect();
    QImage picture(int(int64_t(r.maxX) - r.minX + 1), int(int64_t(r.maxY) - r.minY + 1),
                   QImage::Format_RGB32);
    if (picture.isNull()) {
        boxes_->critical(this, kEditorTitle,
                         QString::fromUtf8(kNoMemoryForCopyMessage.data(),
                                           qsizetype(kNoMemoryForCopyMessage.size())));
        return;
    }
    const SessionChange change = session_.copy();
    if (change.newLayerPicture)
        layer_->picture() = std::move(picture);
    showChange(change);
}

void MainWindow::drawLayer() {
    const CellGrid& block = pasteLayer().buffer();
    QImage picture = std::move(layer_->picture());
    if (picture.size() != QSize(block.width(), block.height()) ||
        picture.format() != QImage::Format_RGB32)
        picture = QImage(block.width(), block.height(), QImage::Format_RGB32);
    // Without memory for the picture the layer stays blank rather than drawing into nothing.
    if (!picture.isNull())
        ColourGrid(block, mapMode(), zeroLevel(), reinterpret_cast<uint32_t*>(picture.bits()),
                   picture.bytesPerLine() / 4);
    layer_->setPicture(std::move(picture));
    placeLayer();
}

// The layer's own geometry: the block's elements at the canvas's zoom, its top-left corner
// at the layer's origin.
CanvasGeometry MainWindow::layerGeometry() const {
    return CanvasGeometry{pasteLayer().buffer().bounds(), view_.zoom, 0, 0};
}

void MainWindow::drawLayerCell(int32_t i, int32_t j) {
    drawLayerCells({i, i, j, j});
}

void MainWindow::drawLayerCells(const GridBounds& elements) {
    recolourCells(*layer_, pasteLayer().buffer(), layerGeometry(), elements);
}

void MainWindow::coverLayer() {
    pasteRecShown_ = true;
    layer_->update();
}

// The layer at L, T on the canvas, W x H elements at the current zoom.
void MainWindow::placeLayer() {
    if (!map())
        return;
    const OutlineBox g = pasteLayer().geometry();
    const QRect place = QRectOf(view_.outlineRect(g.left, g.top, g.width, g.height));
    if (layer_->geometry() == place)
        return;
    layer_->setGeometry(place);
    // A move copies the layer's old pixels along, and with them whatever is drawn over it in
    // the canvas's own coordinates (the grid): the layer is painted afresh instead.
    layer_->update();
}

void MainWindow::hideLayer() {
    layer_->hide();
    pasteRecShown_ = false;
    if (penOutline_ && penOutline_->on == PointerTarget::Layer)
        penOutline_.reset();
}

void MainWindow::rotateLayer() {
    showChange(session_.rotate());
}

void MainWindow::flipLayerVertical() {
    showChange(session_.flipVertical());
}

void MainWindow::flipLayerHorizontal() {
    showChange(session_.flipHorizontal());
}

void MainWindow::commitPaste() {
    showChange(session_.paste());
}

void MainWindow::dropFloatingBlock() {
    if (!session_.strokeActive())
        showChange(session_.dropLayer());
}

// --- the mouse over the layer ---

void MainWindow::layerPressed(QPoint pixel, Qt::MouseButton button, Qt::MouseButtons) {
    if (!map() || !pasteLayer().floating())
        return;
    const CanvasGeometry g = layerGeometry();
    const double u = g.canvasX(pixel.x()), v = g.canvasY(pixel.y());
    LayerPress p;
    SessionChange change;
    {
        const ToolKind tool = activeTool();
        std::optional<BusyCursor> busy;
        if (button == Qt::LeftButton &&
            (tool == ToolKind::HeightRectangle || tool == ToolKind::SmoothRectangle ||
             tool == ToolKind::Multiplier))
            busy.emplace();
        change = session_.layerPress(u, v, ButtonsOf(button), &p);
    }
    if (!p.overElement)
        return;
    showChange(change);
    if (p.grabbed) {
        setViewportCursor(grabHand_, true);
        hidePenOutlines();
    }
    cellInfo_->setText(QString::fromStdString(session_.layerElementInfo(p.element.i, p.element.j)));
}

void MainWindow::layerMoved(QPoint pixel, Qt::MouseButtons buttons) {
    if (!map() || !pasteLayer().floating())
        return;
    const CanvasGeometry g = layerGeometry();
    const double u = g.canvasX(pixel.x()), v = g.canvasY(pixel.y());
    const MouseButtons held = ButtonsOf(buttons);
    LayerMove m;
    // The outline goes first, as the tool's dab and the status text follow it.
    const SessionChange change = session_.layerMove(u, v, held, &m);
    if (m.ignored)
        return;
    if (m.overElement) {
        showPenOutline(PointerTarget::Layer, m.element.i, m.element.j);
        cellInfo_->setText(
            QString::fromStdString(session_.layerElementInfo(m.element.i, m.element.j)));
    }
    if (m.dragged)
        setViewportCursor(grabHand_, true);
    showChange(change);
    if (m.dragged) {
        hidePenOutlines();
        if (m.positionChanged)
            placeLayer();
    }
}

void MainWindow::layerReleased(QPoint, Qt::MouseButton button, Qt::MouseButtons) {
    showChange(session_.toolRelease(ButtonsOf(button)));
    if (button == Qt::RightButton)
        setViewportCursor(toolCursor());
}

} // namespace elev::ui
