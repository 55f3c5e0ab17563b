// The canvas: drawing the map, the zoom and the canvas's place in the viewport.

#include "render/map_image.h"
#include "ui/busy_cursor.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/pixel_rect_qt.h"
#include "ui/viewport.h"

#include <QLabel>

namespace elev::ui {

QSize MainWindow::viewSize() const {
    return viewport_->clientSize();
}

void MainWindow::placeCanvas() {
    canvas_->setGeometry(int(view_.left), int(view_.top), int(view_.widthPx()),
                         int(view_.heightPx()));
}

void MainWindow::showZoom() {
    zoomLabel_->setText(QString::number(view_.zoom));
}

// The whole map at one pixel per cell. The caller sets the zoom to 1 first or runs applyZoom
// afterwards; the canvas is neither moved nor shown here.
void MainWindow::drawWholeMap() {
    BusyCursor busy;
    viewport_->setHintVisible(false);
    const CellGrid& map = *this->map();
    // Every pixel is written below, so a picture of the right size is reused as it is.
    QImage picture = std::move(canvas_->picture());
    if (picture.size() != QSize(map.width(), map.height()) ||
        picture.format() != QImage::Format_RGB32)
        picture = QImage(map.width(), map.height(), QImage::Format_RGB32);
    ColourGrid(map, mapMode(), zeroLevel(), relief_, reinterpret_cast<uint32_t*>(picture.bits()),
               picture.bytesPerLine() / 4);
    view_.bounds = map.bounds();
    canvas_->setPicture(std::move(picture)); // also fits the canvas to the zoom
}

// Brings the canvas (and later the paste layer and the outlines, which live in canvas
// coordinates and follow by themselves) to the current zoom. Scaling happens at paint time
// from the one-pixel-per-cell picture, so nothing is recoloured and nothing can fail.
void MainWindow::rescaleCanvas() {
    canvas_->fitToZoom();
    layer_->fitToZoom();
    placeLayer();
}

void MainWindow::applyZoom() {
    BusyCursor busy;
    rescaleCanvas();
    viewCentre_ = LimitToMap(viewCentre_, view_.bounds);
    const QSize view = viewSize();
    PlaceAround(view_, viewCentre_, view.width(), view.height());
    placeCanvas();
}

void MainWindow::drawCell(int32_t x, int32_t y) {
    drawCells({x, x, y, y});
}

void MainWindow::drawCells(const GridBounds& cells) {
    recolourCells(*canvas_, *map(), view_, cells);
}

// The one loop that recolours cells of a picture (the canvas's or the layer's) and repaints
// just their blocks.
void MainWindow::recolourCells(MapCanvas& target, const CellGrid& grid, const CanvasGeometry& g,
                               const GridBounds& cells) {
    // On the map, the shades and lines of the cells around the changed ones change with them.
    const ReliefOptions& relief = &target == canvas_ ? relief_ : ReliefOptions{};
    const auto o = ReliefReach(grid, cells, relief);
    QImage& picture = target.picture();
    if (!o || picture.size() != QSize(grid.width(), grid.height()))
        return;
    cellPixels_.setColouring(mapMode(), zeroLevel());
    ColourGridPart(grid, *o, cellPixels_, relief, reinterpret_cast<uint32_t*>(picture.bits()),
                   picture.bytesPerLine() / 4);
    target.update(QRectOf(g.cellsRect(*o)));
}

// Recolours every cell at the current zoom without moving the view. Going through zoom 1
// and back, as a retained bitmap would have to, ends where it starts except that the centre
// point is pulled onto the map, which is kept here.
void MainWindow::redrawMap() {
    BusyCursor busy;
    QImage& picture = canvas_->picture();
    if (picture.size() != QSize(map()->width(), map()->height())) {
        // The map changed its size: a new picture at the current zoom, the canvas's top-left
        // corner staying where it is.
        drawWholeMap();
        viewCentre_ = LimitToMap(viewCentre_, view_.bounds);
        rescaleCanvas();
        placeCanvas();
        return;
    }
    viewCentre_ = LimitToMap(viewCentre_, view_.bounds);
    ColourGrid(*map(), mapMode(), zeroLevel(), relief_,
               reinterpret_cast<uint32_t*>(picture.bits()), picture.bytesPerLine() / 4);
    canvas_->update();
}

void MainWindow::zoomIn() {
    if (!map() || view_.zoom >= kMaxZoom)
        return;
    const QSize view = viewSize();
    viewCentre_ = PointAtViewMiddle(view_, view.width(), view.height());
    view_.zoom *= 2;
    showZoom();
    applyZoom();
}

void MainWindow::zoomOut() {
    if (!map() || view_.zoom <= kMinZoom)
        return;
    const QSize view = viewSize();
    viewCentre_ = PointAtViewMiddle(view_, view.width(), view.height());
    view_.zoom /= 2;
    showZoom();
    applyZoom();
}

void MainWindow::centreCanvas() {
    if (!map())
        return;
    const QSize view = viewSize();
    CentreInView(view_, view.width(), view.height());
    placeCanvas();
}

// The wheel zooms in the buttons' steps, keeping the cell under the pointer where it is.
void MainWindow::wheelZoom(QPoint clientPixel, int notches) {
    if (!map())
        return;
    int32_t zoom = view_.zoom;
    for (; notches > 0 && zoom < kMaxZoom; --notches)
        zoom *= 2;
    for (; notches < 0 && zoom > kMinZoom; ++notches)
        zoom /= 2;
    if (zoom == view_.zoom)
        return;
    ZoomAboutPoint(view_, zoom, clientPixel.x(), clientPixel.y());
    showZoom();
    rescaleCanvas();
    placeCanvas();
}

} // namespace elev::ui
