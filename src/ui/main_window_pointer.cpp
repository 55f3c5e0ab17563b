// The pointer over the canvas: which cell it is on, the status line, right-button panning
// and the pointer shapes.

#include "edit/cell_info_text.h"
#include "ui/icons.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/mouse_state.h"
#include "ui/viewport.h"

#include <QLineEdit>

namespace elev::ui {
namespace {

// A pan that follows the pointer settles within a few hundred steps even at zoom 32; the
// limit only guards against a viewport too small for the clamps to agree.
constexpr int kMaxPanSteps = 4096;

} // namespace

void MainWindow::canvasPressed(QPoint pixel, Qt::MouseButton button, Qt::MouseButtons) {
    if (!map())
        return;
    pressPoint_ = view_.pressPointAt(pixel.x(), pixel.y());
    const CellPoint cell = view_.cellAt(pixel.x(), pixel.y());
    if (!view_.onMap(cell))
        return;
    const MouseButtons pressed = ButtonsOf(button);
    selectionPressed(cell, pressed);
    toolPress(PointerTarget::Canvas, int32_t(cell.x), int32_t(cell.y), pressed);
    showCellStatus(cell);
    if (button == Qt::RightButton) {
        setViewportCursor(grabHand_, true);
        hidePenOutlines();
    }
}

void MainWindow::canvasMoved(QPoint pixel, Qt::MouseButtons buttons) {
    if (!map())
        return;
    // Moving the canvas under a still pointer is itself a pointer move over the canvas, as the
    // desktop reports it: repeat with the pointer's new canvas pixel until the canvas stops.
    for (int step = 0; step < kMaxPanSteps; ++step) {
        const int64_t left = view_.left, top = view_.top;
        if (!processCanvasMove(pixel, buttons))
            break;
        if (view_.left == left && view_.top == top)
            break;
        pixel -= QPoint(int(view_.left - left), int(view_.top - top));
    }
    placeCanvas();
}

// One move event; false when it was dropped at the head.
bool MainWindow::processCanvasMove(QPoint pixel, Qt::MouseButtons buttons) {
    const CellPoint cell = view_.cellAt(pixel.x(), pixel.y());
    const bool onMap = view_.onMap(cell);
    if (onMap) {
        if (cell == lastCanvasCell_)
            return false;
        lastCanvasCell_ = cell;
        const auto x = int32_t(cell.x), y = int32_t(cell.y);
        showPenOutline(PointerTarget::Canvas, x, y);
        showChange(session_.toolMove(PointerTarget::Canvas, x, y, ButtonsOf(buttons)));
        showCellStatus(cell);
    }
    selectionMoved(cell, ButtonsOf(buttons));
    if (buttons & Qt::RightButton) {
        setViewportCursor(grabHand_, true);
        view_.top = view_.top - cell.y + pressPoint_.y;
        view_.left = view_.left - cell.x + pressPoint_.x;
        const QSize view = viewSize();
        KeepCanvasReachable(view_, view.width(), view.height());
        hidePenOutlines();
    }
    return true;
}

void MainWindow::canvasReleased(QPoint, Qt::MouseButton button, Qt::MouseButtons) {
    showChange(session_.toolRelease(ButtonsOf(button)));
    if (button != Qt::RightButton)
        return;
    setViewportCursor(toolCursor());
}

void MainWindow::showCellStatus(const CellPoint& c) {
    cellInfo_->setText(QString::fromStdString(session_.mapCellInfo(int32_t(c.x), int32_t(c.y))));
    canvas_->setToolTip(QString::fromStdString(CellPlaceText(c.x, c.y)));
}

// The pointer is over the window or the viewport's background, not over the canvas.
void MainWindow::pointerLeftCanvas() {
    hidePenOutlines();
    showChange(session_.pointerLeftMap()); // ends the pipette's live preview
}

// The viewport's pointer for the active tool; the arrow while no tool is active.
QCursor MainWindow::toolCursor() const {
    if (activeTool() == ToolKind::None)
        return QCursor(Qt::ArrowCursor);
    return ToolCursor(activeTool());
}

// The canvas and the paste layer inside the viewport show the viewport's pointer.
void MainWindow::setViewportCursor(const QCursor& cursor, bool grabHand) {
    grabHandShown_ = grabHand;
    viewport_->setCursor(cursor);
}

} // namespace elev::ui
