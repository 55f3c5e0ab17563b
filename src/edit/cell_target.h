#pragma once

#include "model/canvas_box.h"
#include "model/grid_bounds.h"

#include <optional>
#include <string>
#include <string_view>

namespace elev {

// What Go to cell was given: a cell's two coordinates, or a page's two numbers (the page
// numbers of the file format, as in the elevdump's block lines).
enum class TargetKind { Cell, Page };

// The cell to centre the view on, or why there is none.
struct CellTarget {
    std::optional<CellPoint> cell;
    std::string refusal; // set when there is no cell; lines joined by CR LF
};

// Reads the two texts as whole numbers (blanks around them allowed, a sign before them) and
// finds the cell on the map: the cell itself, or for a page the middle cell of its part that
// lies on the map. A text that is no whole number, or a cell or page off the map, gives a
// refusal that says what was wrong and what the map covers.
CellTarget FindCellTarget(TargetKind kind, std::string_view xText, std::string_view yText,
                          const GridBounds& map);

} // namespace elev
