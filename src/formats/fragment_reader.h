#pragma once

#include "model/cell_grid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace elev {

struct FragmentReadResult {
    std::optional<CellGrid> block; // zero-based; set when the read succeeded
    std::string error;
};

// Reads a fragment text (lines joined by CR LF, starting with the fragment header).
// Errors: the not-an-elevdump message when the first line is not the fragment header;
// otherwise "The fragment was not read: ..." naming the line (counted from 1, the header being
// line 1) and what was wrong, or the block size that was too large, or that it has no cell.
FragmentReadResult ReadFragment(std::string_view fileText);
// The same with a smaller limit on the block's cells (for tests and fuzzing).
FragmentReadResult ReadFragment(std::string_view fileText, int64_t maxBlockCells);

} // namespace elev
