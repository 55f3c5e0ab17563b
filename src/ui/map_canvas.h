#pragma once

#include "render/canvas_geometry.h"

#include <QImage>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace elev::ui {

// Picture2, the map canvas: a borderless child of the viewport, exactly as large as the map
// at the current zoom and placed at the canvas position (which may be negative). It keeps
// one image with one pixel per cell and paints only the part the viewport exposes, each
// pixel scaled up to a Z x Z block without smoothing, so no picture at the working zoom is
// ever held in memory.
class MapCanvas : public QWidget {
    Q_OBJECT
  public:
    // `view` is the window's canvas geometry, whose zoom the canvas paints at (the zoom is
    // stored there alone).
    MapCanvas(QWidget* parent, const CanvasGeometry& view);

    // The one-pixel-per-cell picture (top-left pixel = cell (MaxX, MaxY)).
    QImage& picture() { return picture_; }
    // Counts the pictures setPicture has put in: a change of it tells that the picture was
    // replaced (and onPictureReplaced called) in between.
    uint64_t pictureGeneration() const { return pictureGeneration_; }
    void setPicture(QImage picture);
    // Resizes the widget to the picture at the current zoom.
    void fitToZoom();
    int32_t zoom() const { return view_.zoom; }

    // Recolours one cell's pixel (image column, row) and repaints only its block.
    void setCellPixel(int64_t column, int64_t row, uint32_t argb);
    // Called after setPicture gave the canvas a new picture (a new map, a new size).
    std::function<void()> onPictureReplaced;

    // Paints over the map after the cells, in canvas pixels: the selection and pen outlines
    // and anything else that lies on the canvas. `exposed` is the part being repainted.
    std::function<void(QPainter&, const QRect& exposed)> overlayPainter;

    // Mouse handling of the canvas, in canvas pixels counted from its top-left corner.
    std::function<void(QPoint, Qt::MouseButton, Qt::MouseButtons)> onPress;
    std::function<void(QPoint, Qt::MouseButtons)> onMove;
    std::function<void(QPoint, Qt::MouseButton, Qt::MouseButtons)> onRelease;
    std::function<void(const QStringList&)> onFilesDropped;
    // A turn of the wheel: the canvas pixel and the angle in eighths of a degree.
    std::function<void(QPoint, int)> onWheel;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    uint64_t pictureGeneration_ = 0;
    // The picture at the current zoom, as a canvas placed at the widget's corner.
    CanvasGeometry pictureGeometry() const;

    QImage picture_;
    const CanvasGeometry& view_;
};

// The pixel of a mouse event: the event's position rounded down.
QPoint EventPixel(const QPointF& position);

} // namespace elev::ui
