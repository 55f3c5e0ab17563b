#pragma once

#include "model/cell_grid.h"

#include <optional>
#include <string>
#include <string_view>

namespace elev {

struct FragmentReadResult {
    std::optional<CellGrid> block; // zero-based; set when the read succeeded
    std::string error;
};

// Reads a fragment text (lines joined by CR LF, starting with the fragment header).
FragmentReadResult ReadFragment(std::string_view fileText);

} // namespace elev
