#include "ui/map_canvas.h"

#include "ui/file_drop.h"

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
    fitToZoom();
    update();
    if (onPictureReplaced)
        onPictureReplaced();
}

void MapCanvas::fitToZoom() {
    resize(picture_.width() * zoom(), picture_.height() * zoom());
    update();
}

void MapCanvas::setCellPixel(int64_t column, int64_t row, uint32_t argb) {
    if (column < 0 || row < 0 || column >= picture_.width() || row >= picture_.height())
        return;
    reinterpret_cast<uint32_t*>(picture_.scanLine(int(row)))[column] = argb;
    const int32_t z = zoom();
    update(QRect(int(column * z), int(row * z), z, z));
}

void MapCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    CanvasGeometry g;
    g.bounds = GridBounds{0, picture_.width() - 1, 0, picture_.height() - 1};
    g.zoom = zoom();
    const QRect exposed = event->rect();
    const PixelRect span =
        ImageSpanFor(g, PixelRect{exposed.x(), exposed.y(), exposed.width(), exposed.height()});
    if (span.w > 0 && span.h > 0) {
        const QRect source(int(span.x), int(span.y), int(span.w), int(span.h));
        const QRect target(int(span.x * g.zoom), int(span.y * g.zoom), int(span.w * g.zoom),
                           int(span.h * g.zoom));
        p.setClipRect(exposed);
        p.drawImage(target, picture_, source);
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
