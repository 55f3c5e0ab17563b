#include "ui/map_canvas.h"

#include "ui/file_drop.h"
#include "ui/pixel_rect_qt.h"

#include <QDropEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace elev::ui {

QPoint EventPixel(const QPointF& position) {
    return QPoint(int(std::floor(position.x())), int(std::floor(position.y())));
}

MapCanvas::MapCanvas(QWidget* parent, const CanvasGeometry& view) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("Picture2"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    setMouseTracking(true);
    // Like a button, a press takes the keyboard focus (mousePressEvent), so that a box being
    // typed in commits its value before the tool acts.
    setFocusPolicy(Qt::ClickFocus);
    hide();
}

void MapCanvas::setPicture(QImage picture) {
    picture_ = std::move(picture);
    ++pictureGeneration_;
    fitToZoom();
    update();
    if (onPictureReplaced)
        onPictureReplaced();
}

// Only the picture's size and the zoom matter here, so the picture's pixels stand for cells
// with the bounds 0 .. width - 1 and 0 .. height - 1 (whatever the map's are), and the canvas
// is counted from its own corner.
CanvasGeometry MapCanvas::pictureGeometry() const {
    CanvasGeometry g;
    g.bounds = GridBounds{0, picture_.width() - 1, 0, picture_.height() - 1};
    g.zoom = zoom();
    return g;
}

void MapCanvas::fitToZoom() {
    const CanvasGeometry g = pictureGeometry();
    resize(int(g.widthPx()), int(g.heightPx()));
    update();
}

void MapCanvas::setCellPixel(int64_t column, int64_t row, uint32_t argb) {
    if (column < 0 || row < 0 || column >= picture_.width() || row >= picture_.height())
        return;
    reinterpret_cast<uint32_t*>(picture_.scanLine(int(row)))[column] = argb;
    update(QRectOf(pictureGeometry().canvasRectOfImage({column, row, 1, 1})));
}

void MapCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const CanvasGeometry g = pictureGeometry();
    const QRect exposed = event->rect();
    const PixelRect span = ImageSpanFor(g, PixelRectOf(exposed));
    if (span.w > 0 && span.h > 0) {
        p.setClipRect(exposed);
        p.drawImage(QRectOf(g.canvasRectOfImage(span)), picture_, QRectOf(span));
    }
    if (overlayPainter)
        overlayPainter(p, exposed);
}

void MapCanvas::mousePressEvent(QMouseEvent* event) {
    // Taken here as well, not only by the toolkit's click focus: the box's commit must have
    // run before onPress, however the press arrived.
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    if (onPress)
        onPress(EventPixel(event->position()), event->button(), event->buttons());
}

void MapCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (onMove)
        onMove(EventPixel(event->position()), event->buttons());
}

void MapCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (onRelease)
        onRelease(EventPixel(event->position()), event->button(), event->buttons());
}

void MapCanvas::wheelEvent(QWheelEvent* event) {
    if (!onWheel) {
        event->ignore();
        return;
    }
    onWheel(EventPixel(event->position()), event->angleDelta().y());
    event->accept();
}

void MapCanvas::dragEnterEvent(QDragEnterEvent* event) {
    AnswerFileDrag(event);
}
void MapCanvas::dragMoveEvent(QDragMoveEvent* event) {
    AnswerFileDrag(event);
}

void MapCanvas::dropEvent(QDropEvent* event) {
    TakeFileDrop(event, onFilesDropped);
}

} // namespace elev::ui
