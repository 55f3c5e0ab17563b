#pragma once

#include "model/cell_grid.h"

#include <functional>
#include <string>
#include <string_view>

namespace elev {

// The attribute code of a cell: 254 for a hole, 64 * rotation + texture otherwise.
int AttributeCode(const Cell& cell);

// Whether a map of these bounds can be written. Blocks have an even side, so a map only one
// cell wide or high cannot be written without widening it; every other map can.
bool CanWriteElevdump(const GridBounds& bounds);

// The message to show when CanWriteElevdump says no.
extern const char* const kCannotWriteElevdumpMessage;

// The elevdump text of a map: the header, then one line per 8 x 8 block, each line ending
// in CR LF. Edges that whole blocks do not reach are covered by further blocks aligned to
// those edges, so that every cell is written. Returns an empty text (not even the header)
// when CanWriteElevdump(map.bounds()) is false or the map is empty.
std::string WriteElevdump(const CellGrid& map);

// The same text handed to write piece by piece, in order, formatted on up to `threads` threads
// a few pieces ahead of the writing, so that the whole text never exists at once. Stops as soon
// as write returns false, and then returns false. Writes nothing where WriteElevdump gives an
// empty text.
bool StreamElevdump(const CellGrid& map, unsigned threads,
                    const std::function<bool(std::string_view)>& write);

} // namespace elev
