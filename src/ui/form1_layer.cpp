// Copy, the floating paste layer Picture3 with its move in whole cells, Paste, Rotate and the
// flips. The layer is a child of the canvas holding one pixel per element of the paste block,
// scaled by the zoom when painted, so it looks the same at every zoom and moves with the
// canvas when the canvas is panned.

#include "clipboard/rotate_flip.h"
#include "formats/fragment_writer.h"
#include "model/undo.h"
#include "render/map_image.h"
#include "ui/form1.h"
#include "ui/form_save.h"
#include "ui/map_canvas.h"
#include "ui/message_boxes.h"
#include "ui/mouse_state.h"
#include "ui/number_text.h"
#include "ui/viewport.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>
#include <new>

namespace elev::ui {

void Form1::buildLayer() {
    layer_ = new MapCanvas(canvas_);
    layer_->setObjectName(QStringLiteral("Picture3"));
    layer_->setAccessibleName(QStringLiteral("Paste layer"));
    layer_->onPress = [this](QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        layerPressed(p, b, bs);
    };
    layer_->onMove = [this](QPoint p, Qt::MouseButtons bs) { layerMoved(p, bs); };
    layer_->onRelease = [this](QPoint p, Qt::MouseButton b, Qt::MouseButtons bs) {
        layerReleased(p, b, bs);
    };
    layer_->onFilesDropped = [this](const QStringList& files) { DropFiles(files); };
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

void Form1::copySelection() {
    if (!mapGrid_ || !selection_.exists())
        return;
    try {
        // The block and a picture of its size must both fit before the old layer is replaced.
        const SelectionRect& r = selection_.rect();
        if (QImage(int(int64_t(r.maxX) - r.minX + 1), int(int64_t(r.maxY) - r.minY + 1),
                   QImage::Format_RGB32)
                .isNull())
            throw std::bad_alloc();
        if (!pasteLayer_.copyFrom(*mapGrid_, selection_.rect()))
            return;
    } catch (const std::bad_alloc&) {
        boxes_->critical(this, kEditorTitle,
                         QString::fromUtf8(kNoMemoryForCopyMessage.data(),
                                           qsizetype(kNoMemoryForCopyMessage.size())));
        return;
    }
    rotateLabel_->setText(QStringLiteral("0"));
    DrawLayer();
    layer_->show();
    CoverLayer();
    shiftInfo_->setText(QStringLiteral("N 0  W 0"));
    TEXT_FOR_PASTE();
    copyInfo_->setText(pasteInfo_->text());
    applyLayerState();
    if (palette_.active() == ToolKind::Select)
        DropTool(ToolKind::Select);
}

// Enables or disables the layer's commands for its state.
void Form1::applyLayerState() {
    const bool on = pasteLayer_.commandsEnabled();
    for (QToolButton* b : {pasteButton_, rotateButton_, vflipButton_, hflipButton_})
        b->setEnabled(on);
    formSave_->saveFragmentButton()->setEnabled(pasteLayer_.saveFragmentEnabled());
}

void Form1::DrawLayer() {
    const CellGrid& block = pasteLayer_.buffer();
    QImage picture = std::move(layer_->picture());
    if (picture.size() != QSize(block.width(), block.height()) ||
        picture.format() != QImage::Format_RGB32)
        picture = QImage(block.width(), block.height(), QImage::Format_RGB32);
    // Without memory for the picture the layer stays blank rather than drawing into nothing.
    if (!picture.isNull())
        ColourGrid(block, mapMode(), zeroLevel_, reinterpret_cast<uint32_t*>(picture.bits()),
                   picture.bytesPerLine() / 4);
    layer_->setZoom(view_.zoom);
    layer_->setPicture(std::move(picture));
    placeLayer();
}

void Form1::DrawLayerCell(int32_t i, int32_t j) {
    const CellGrid& block = pasteLayer_.buffer();
    if (!block.contains(i, j))
        return;
    layer_->setCellPixel(int64_t(block.maxX()) - i, int64_t(block.maxY()) - j,
                         pixelOf(block.at(i, j)));
}

void Form1::DrawLayerCells(const GridBounds& elements) {
    const CellGrid& block = pasteLayer_.buffer();
    const auto o = Overlap(elements, block.bounds());
    QImage& picture = layer_->picture();
    if (!o || picture.size() != QSize(block.width(), block.height()))
        return;
    const MapMode mode = mapMode();
    const int64_t u1 = block.maxX(), u2 = block.maxY();
    for (int32_t j = o->minY;; ++j) {
        auto* line = reinterpret_cast<uint32_t*>(picture.scanLine(int(u2 - j)));
        const Cell* cell = &block.at(o->minX, j);
        for (int64_t i = o->minX; i <= o->maxX; ++i, ++cell)
            line[u1 - i] = PackArgb(CellColour(*cell, mode, zeroLevel_));
        if (j == o->maxY)
            break;
    }
    const int64_t z = view_.zoom;
    layer_->update(QRect(int((u1 - o->maxX) * z), int((u2 - o->maxY) * z), int(o->width() * z),
                         int(o->height() * z)));
}

void Form1::CoverLayer() {
    pasteRecShown_ = true;
    layer_->update();
}

// The layer at L, T on the canvas, W x H elements at the current zoom.
void Form1::placeLayer() {
    if (!mapGrid_)
        return;
    const PixelBox r = LayerPixelRect(pasteLayer_, view_.bounds, view_.zoom);
    layer_->setGeometry(int(r.x), int(r.y), int(r.width), int(r.height));
}

void Form1::hideLayer() {
    layer_->hide();
    pasteRecShown_ = false;
    if (penOutline_ && penOutline_->on == PointerTarget::Layer)
        penOutline_.reset();
}

void Form1::GRAPH_P3(CellGrid&& scratch) {
    if (!pasteLayer_.takeBlock(std::move(scratch)))
        return;
    afterBlockChanged();
}

// The block changed its content or size: drawn anew and covered by PasteRec again.
void Form1::afterBlockChanged() {
    DrawLayer();
    CoverLayer();
}

// Rotate and the flips change the layer's extent; "Paste info" names its new corners at once
// rather than the old ones until the next move.
void Form1::rotateLayer() {
    if (!Rotate(pasteLayer_))
        return;
    rotateLabel_->setText(QString::fromStdString(RotationLabel(pasteLayer_.rotationCount())));
    afterBlockChanged();
    TEXT_FOR_PASTE();
}

void Form1::flipLayerVertical() {
    if (!FlipVertical(pasteLayer_))
        return;
    afterBlockChanged();
    TEXT_FOR_PASTE();
}

void Form1::flipLayerHorizontal() {
    if (!FlipHorizontal(pasteLayer_))
        return;
    afterBlockChanged();
    TEXT_FOR_PASTE();
}

void Form1::CommitPaste() {
    if (!mapGrid_ || !pasteLayer_.floating())
        return;
    UNDO_SAVE();
    // The layer's cells, held to the 32-bit range at the far ends of the coordinates.
    const auto held = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    keepForUndo({held(pasteLayer_.left() - pasteLayer_.width()), held(pasteLayer_.left() - 1),
                 held(pasteLayer_.top() - pasteLayer_.height()), held(pasteLayer_.top() - 1)});
    if (const auto written = pasteLayer_.commit(*mapGrid_))
        DrawCells(*written); // only the committed cells; the canvas is not redrawn as a whole
    rotateLabel_->setText(QStringLiteral("0"));
    hideLayer();
    layer_->picture() = QImage();
    applyLayerState();
}

void Form1::TEXT_FOR_PASTE() {
    pasteInfo_->setText(QString::fromStdString(TextForPaste(pasteLayer_)));
}

void Form1::TEXT_FOR_SHIFT() {
    shiftInfo_->setText(QString::fromStdString(TextForShift(pasteLayer_)));
}

// --- the mouse over the layer ---

void Form1::layerPressed(QPoint pixel, Qt::MouseButton button, Qt::MouseButtons) {
    if (!mapGrid_ || !pasteLayer_.floating())
        return;
    const auto [u, v] = LayerPointOfPixel(pasteLayer_, pixel.x(), pixel.y(), view_.zoom);
    const MouseButtons pressed = ButtonsOf(button);
    const LayerPress p = pasteLayer_.press(u, v, pressed);
    if (!p.overElement)
        return;
    toolPress(PointerTarget::Layer, p.element.i, p.element.j, pressed);
    if (p.grabbed) {
        TEXT_FOR_SHIFT();
        setViewportCursor(grabHand_, true);
        hidePenOutlines();
    }
    const Cell& element = pasteLayer_.buffer().at(p.element.i, p.element.j);
    cellInfo_->setText(
        QString::fromStdString(LayerCellInfoText(element, DecimalSeparator().toStdString())));
}

void Form1::layerMoved(QPoint pixel, Qt::MouseButtons buttons) {
    if (!mapGrid_ || !pasteLayer_.floating())
        return;
    const auto [u, v] = LayerPointOfPixel(pasteLayer_, pixel.x(), pixel.y(), view_.zoom);
    const MouseButtons held = ButtonsOf(buttons);
    const LayerMove m = pasteLayer_.move(u, v, held, view_.bounds);
    if (m.ignored)
        return;
    if (m.overElement) {
        showPenOutline(PointerTarget::Layer, m.element.i, m.element.j);
        toolMove(PointerTarget::Layer, m.element.i, m.element.j, held);
        const Cell& element = pasteLayer_.buffer().at(m.element.i, m.element.j);
        cellInfo_->setText(
            QString::fromStdString(LayerCellInfoText(element, DecimalSeparator().toStdString())));
    }
    if (m.dragged) {
        setViewportCursor(grabHand_, true);
        TEXT_FOR_SHIFT();
        TEXT_FOR_PASTE();
        CoverLayer();
        hidePenOutlines();
        if (m.positionChanged)
            placeLayer();
    }
}

void Form1::layerReleased(QPoint, Qt::MouseButton button, Qt::MouseButtons) {
    toolRelease(PointerTarget::Layer, ButtonsOf(button));
    ShowPaintCell();
    if (button == Qt::RightButton)
        setViewportCursor(toolCursor());
}

} // namespace elev::ui
