#pragma once

#include "model/cell_grid.h"

#include <string>

namespace elev {

// The fragment text of a zero-based block: the header, then one line per cell, column by
// column (i outer, j inner), each line ending in CR LF.
std::string WriteFragment(const CellGrid& block);

} // namespace elev
