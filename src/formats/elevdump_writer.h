#pragma once

#include "model/cell_grid.h"

#include <string>

namespace elev {

// The attribute code of a cell: 254 for a hole, 64 * rotation + texture otherwise.
int AttributeCode(const Cell& cell);

// The elevdump text of a map: the header, then one line per 8 x 8 block, each line ending
// in CR LF. Edges that whole blocks do not reach are covered by further blocks aligned to
// those edges, so that every cell is written.
std::string WriteElevdump(const CellGrid& map);

} // namespace elev
