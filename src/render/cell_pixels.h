#pragma once

#include "model/cell.h"
#include "render/cell_colour.h"

#include <cstdint>
#include <vector>

namespace elev {

// The 0xFFRRGGBB pixel of single cells for one colouring, looked up in tables that are built
// on first need and kept until the colouring changes, so that redrawing the cells a tool or a
// paste changed costs one lookup each instead of a colour computation.
class CellPixels {
  public:
    // Keeps the tables while the mode and the zero level stay; drops them otherwise.
    void setColouring(MapMode mode, int32_t zeroLevel);
    // The same pixel as PackArgb(CellColour(cell, mode, zeroLevel)).
    uint32_t pixel(const Cell& cell);

  private:
    MapMode mode_ = MapMode::ColourHeight;
    int32_t zeroLevel_ = 0;
    std::vector<uint32_t> solid_; // by height + 32768, or by texture in texture mode
    std::vector<uint32_t> holes_; // the same for holes (texture mode: one entry)
};

} // namespace elev
