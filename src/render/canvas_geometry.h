#pragma once

#include "model/canvas_box.h"
#include "model/grid_bounds.h"
#include "model/pixel_rect.h"
#include "model/rounding.h"

#include <cstdint>

namespace elev {

// The map canvas as it lies in the viewport: the map's bounds, the zoom (pixels per cell
// edge) and the canvas's top-left corner in viewport pixels. Canvas pixels are counted from
// that corner; cell (x, y) covers the columns (MaxX - x) * Z .. (MaxX - x + 1) * Z - 1 and the
// rows (MaxY - y) * Z .. (MaxY - y + 1) * Z - 1. Every pixel-to-cell step goes through
// floorDiv, so pixels left of or above the canvas (negative) land in the right cell too.
struct CanvasGeometry {
    GridBounds bounds{};
    int32_t zoom = 1;
    int64_t left = 0;
    int64_t top = 0;

    int64_t widthPx() const { return bounds.width() * zoom; }
    int64_t heightPx() const { return bounds.height() * zoom; }

    // Image column / row (one pixel per cell) of a canvas pixel.
    int64_t columnAt(int64_t px) const { return floorDiv(px, zoom); }
    int64_t rowAt(int64_t py) const { return floorDiv(py, zoom); }

    // The cell drawn at a canvas pixel: floor(MaxX + 1 - (px + 1/2) / Z), and the same for y.
    CellPoint cellAt(int64_t px, int64_t py) const {
        return {bounds.maxX - columnAt(px), bounds.maxY - rowAt(py)};
    }
    // The pixel centre in canvas coordinates, X = MaxX + 1 - (px + 1/2) / Z.
    double canvasX(int64_t px) const {
        return double(bounds.maxX) + 1.0 - (double(px) + 0.5) / zoom;
    }
    double canvasY(int64_t py) const {
        return double(bounds.maxY) + 1.0 - (double(py) + 0.5) / zoom;
    }
    // The press point: the pixel centre rounded to the nearest whole canvas coordinate.
    CellPoint pressPointAt(int64_t px, int64_t py) const {
        return {nearestInt(canvasX(px)), nearestInt(canvasY(py))};
    }

    // The image column and row (one pixel per cell) of a cell: the west edge is column 0.
    int64_t imageColumnOf(int64_t x) const { return int64_t(bounds.maxX) - x; }
    int64_t imageRowOf(int64_t y) const { return int64_t(bounds.maxY) - y; }
    // The cell an image pixel shows (also for pixels beside the image, which show no cell of
    // the map).
    CellPoint cellOfImagePixel(int64_t column, int64_t row) const {
        return {int64_t(bounds.maxX) - column, int64_t(bounds.maxY) - row};
    }
    // The image pixels of a rectangle of cells: its north-west cell is the top-left pixel.
    PixelRect imageRectOf(const GridBounds& cells) const {
        return {imageColumnOf(cells.maxX), imageRowOf(cells.maxY), cells.width(), cells.height()};
    }
    // The canvas pixels that show a rectangle of image pixels, each pixel a Z x Z block.
    PixelRect canvasRectOfImage(const PixelRect& image) const {
        return {image.x * zoom, image.y * zoom, image.w * zoom, image.h * zoom};
    }

    // The canvas pixel block of a cell.
    PixelRect cellRect(int64_t x, int64_t y) const {
        return canvasRectOfImage({imageColumnOf(x), imageRowOf(y), 1, 1});
    }
    // The canvas pixels of a rectangle of cells.
    PixelRect cellsRect(const GridBounds& cells) const {
        return canvasRectOfImage(imageRectOf(cells));
    }
    // The canvas pixels of an outline box in canvas coordinates (its west edge `left` and
    // north edge `top` lie on cell borders: the box covers the cells left - width .. left - 1).
    PixelRect outlineRect(int64_t left, int64_t top, int64_t width, int64_t height) const {
        return canvasRectOfImage({imageColumnOf(left - 1), imageRowOf(top - 1), width, height});
    }

    bool onMap(const CellPoint& c) const { return bounds.contains(c.x, c.y); }
};

// The part of the one-pixel-per-cell image that covers a rectangle of canvas pixels, clipped
// to the image (empty when the rectangle misses the canvas).
PixelRect ImageSpanFor(const CanvasGeometry& g, const PixelRect& canvasPixels);

// ViewCentre pulled onto the map: x above MaxX becomes MaxX, then below MinX becomes MinX;
// the same for y.
CellPoint LimitToMap(CellPoint centre, const GridBounds& bounds);

// The centre pixel of a viewport of the given width or height. The same rounding serves every
// placement, so that zooming in and out again puts the canvas back where it was.
constexpr int64_t ViewMiddle(int64_t extent) {
    return floorDiv(extent, 2);
}

// Places the canvas so that the map point `centre` lies at the middle of the viewport:
// left = W / 2 - (MaxX + 1 - cx) * Z, top = H / 2 - (MaxY + 1 - cy) * Z.
void PlaceAround(CanvasGeometry& g, CellPoint centre, int64_t viewW, int64_t viewH);

// The map point at the middle of the viewport, rounded to the nearest whole coordinate:
// nearest((Z * (MaxX + 1) - W / 2 + L) / Z), and the same for y.
CellPoint PointAtViewMiddle(const CanvasGeometry& g, int64_t viewW, int64_t viewH);

// Places the canvas so that the middle of cell `cell` lies at the middle of the viewport (the
// cell's block starts half a block left of and above it).
void PlaceCellAtMiddle(CanvasGeometry& g, CellPoint cell, int64_t viewW, int64_t viewH);

// The part of the one-pixel-per-cell image that a viewport of viewW x viewH pixels shows,
// not clipped to the image (it reaches past it when the canvas does not fill the viewport).
PixelRect VisibleImagePart(const CanvasGeometry& g, int64_t viewW, int64_t viewH);

// Puts the canvas in the middle of the viewport (the "Center" button and a fresh read).
void CentreInView(CanvasGeometry& g, int64_t viewW, int64_t viewH);

// After the viewport shrank: left at most W - 20, then top at most H - 20.
void KeepCornerReachable(CanvasGeometry& g, int64_t viewW, int64_t viewH);

// After a pan step: at least 20 pixels of the canvas stay inside the viewport on each axis.
void KeepCanvasReachable(CanvasGeometry& g, int64_t viewW, int64_t viewH);

// Changes the zoom so that the cell under viewport pixel (vx, vy) stays under it, with the
// pointer at the same relative place inside that cell.
void ZoomAboutPoint(CanvasGeometry& g, int32_t newZoom, int64_t vx, int64_t vy);

// The allowed zooms, 1 to 32 in powers of two.
inline constexpr int32_t kMinZoom = 1;
inline constexpr int32_t kMaxZoom = 32;

} // namespace elev
