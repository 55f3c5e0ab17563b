#pragma once

#include "model/cell.h"
#include "render/cell_colour.h"

#include <cstdint>
#include <vector>

namespace elev {

// The 0xFFRRGGBB pixel of cells for one colouring, looked up in tables that are built on first
// need and kept until the colouring changes, so that redrawing cells costs one lookup each
// instead of a colour computation. The single place where the colour tables are built.
class CellPixels {
  public:
    // Heights -32768..32767 are in the height tables; others are coloured one by one.
    static constexpr int32_t kLowestTableHeight = -32768;
    static constexpr uint32_t kTableHeights = 65536;

    // Keeps the tables while the mode and the zero level stay; drops them otherwise.
    void setColouring(MapMode mode, int32_t zeroLevel);
    MapMode mode() const { return mode_; }
    int32_t zeroLevel() const { return zeroLevel_; }

    // The same pixel as PackArgb(CellColour(cell, mode, zeroLevel)).
    uint32_t pixel(const Cell& cell);

    // The table for cells with or without a hole: by height - kLowestTableHeight, or in
    // texture mode by texture (a single entry for holes, whose colour ignores the texture).
    const std::vector<uint32_t>& table(bool hole);

  private:
    MapMode mode_ = MapMode::ColourHeight;
    int32_t zeroLevel_ = 0;
    std::vector<uint32_t> solid_;
    std::vector<uint32_t> holes_;
};

} // namespace elev
