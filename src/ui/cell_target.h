#pragma once

#include "model/grid_bounds.h"
#include "render/canvas_geometry.h"

#include <QString>
#include <optional>

namespace elev::ui {

// What the Go to cell dialog was given: a cell's two coordinates, or a page's two numbers
// (the page numbers of the file format, as in the elevdump's block lines).
enum class TargetKind { Cell, Page };

// The cell to centre the view on, or why there is none.
struct CellTarget {
    std::optional<CellPoint> cell;
    QString refusal; // set when there is no cell; lines joined by CR LF
};

// Reads the two texts as whole numbers (blanks around them allowed) and finds the cell on the
// map: the cell itself, or for a page the middle cell of its part that lies on the map.
// A text that is no whole number, or a cell or page off the map, gives a refusal that says
// what was wrong and what the map covers.
CellTarget FindCellTarget(TargetKind kind, const QString& xText, const QString& yText,
                          const GridBounds& map);

} // namespace elev::ui
