#pragma once

#include "render/canvas_geometry.h"

#include <QRect>

class QPainter;

namespace elev::ui {

// The grid drawn over the map canvas: the borders of the file format's pages (every 128
// cells) at every zoom, and the borders of single cells from kCellGridZoom up, where a cell
// is large enough for a line not to hide it. Only the lines that cross `exposed` (canvas
// pixels) are drawn, so the cost follows the viewport, not the map.
//
// The lines alternate black and white along their length, so that they stay visible over
// every colouring: gray, colour bands and the texture palette all use black and white as well
// as every hue in between. A line between two cells lies on the first pixel column (or row)
// of the cell to its right (or below it); the map's right and bottom edges, which have no
// cell beyond them, get their line on the last column (row) of the canvas.
inline constexpr int32_t kCellGridZoom = 8;
// Dash lengths in pixels: page borders in long dashes, cell borders dotted.
inline constexpr int kPageDash = 4;
inline constexpr int kCellDash = 1;

void PaintGrid(QPainter& p, const CanvasGeometry& canvas, const QRect& exposed);

// Whether the canvas column (or row) carries a line of the grid, and which kind. For tests
// and for the overview's rectangle maths, which must agree with what is painted.
enum class GridLine { None, Cell, Page };
GridLine GridColumnKind(const CanvasGeometry& canvas, int64_t column);
GridLine GridRowKind(const CanvasGeometry& canvas, int64_t row);

} // namespace elev::ui
