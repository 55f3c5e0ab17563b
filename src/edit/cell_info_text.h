#pragma once

#include "model/cell.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace elev {

// Where a map cell lies, as the canvas's tooltip and the "Cell info" box name it: north or
// south of the origin first, then west or east (" N 3 - W 4", " S 2 - E 1").
std::string CellPlaceText(int64_t x, int64_t y);

// The "Cell info" box's text for a map cell: its place, then its height, texture, rotation and
// hole flag, the height with the given decimal separator.
std::string MapCellInfoText(int64_t x, int64_t y, const Cell& cell,
                            std::string_view decimalSeparator);

// The same box over an element of the paste block: the fields alone, behind blanks as wide as
// a place's text usually is.
std::string LayerCellInfoText(const Cell& element, std::string_view decimalSeparator);

} // namespace elev
