#pragma once

#include "model/cell_grid.h"

#include <cstdint>

namespace elev::cli {

struct TerrainRecipe {
    int32_t pagesX = 3;
    int32_t pagesY = 2;
    uint32_t seed = 1;
};

// A plausible sample map of whole pages centred on page (0, 0): rolling ground, hills, a
// river valley below the zero level, a plateau with cliffs, a few holes, and textures chosen
// by height and slope with varied rotations. The same recipe always gives the same map.
CellGrid GenerateTerrain(const TerrainRecipe& recipe);

} // namespace elev::cli
