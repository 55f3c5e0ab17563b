#include "render/map_image.h"

#include <array>
#include <memory>

namespace elev {

namespace {

// Heights -32768..32767 are looked up in a table; others are coloured one by one.
constexpr int32_t kTableLowest = -32768;
constexpr uint32_t kTableSize = 65536;

// Below this many cells filling the tables costs more than it saves.
constexpr size_t kTableWorthwhileCells = 2 * kTableSize;

uint32_t DirectPixel(const Cell& cell, MapMode mode, int32_t zeroLevel) {
    return PackArgb(CellColour(cell, mode, zeroLevel));
}

// Writes pixelOf(cell) for every cell of the grid: the top pixel row shows the highest y,
// the left pixel column the highest x (the west edge).
template <typename PixelOf>
void ColourEachCell(const CellGrid& grid, uint32_t* pixels, ptrdiff_t stride, PixelOf pixelOf) {
    const int32_t width = grid.width();
    for (int64_t y = grid.maxY(); y >= grid.minY(); --y) { // 64 bits: minY may be INT32_MIN
        const Cell* west = grid.row(int32_t(y)) + (width - 1);
        uint32_t* out = pixels + ptrdiff_t(grid.maxY() - y) * stride;
        for (int32_t c = 0; c < width; ++c)
            out[c] = pixelOf(west[-c]);
    }
}

void ColourGridDirect(const CellGrid& grid, MapMode mode, int32_t zeroLevel, uint32_t* pixels,
                      ptrdiff_t stride) {
    ColourEachCell(grid, pixels, stride, [mode, zeroLevel](const Cell& cell) {
        return DirectPixel(cell, mode, zeroLevel);
    });
}

// One pixel per height for one hole flag, built with CellColour itself so that the table
// and the per-cell path can never disagree.
std::unique_ptr<uint32_t[]> HeightTable(MapMode mode, int32_t zeroLevel, bool hole) {
    auto table = std::make_unique<uint32_t[]>(kTableSize);
    Cell probe;
    probe.hole = hole;
    for (uint32_t i = 0; i < kTableSize; ++i) {
        probe.height = kTableLowest + int32_t(i);
        table[i] = DirectPixel(probe, mode, zeroLevel);
    }
    return table;
}

void ColourGridByHeight(const CellGrid& grid, MapMode mode, int32_t zeroLevel, uint32_t* pixels,
                        ptrdiff_t stride) {
    const auto solid = HeightTable(mode, zeroLevel, false);
    std::unique_ptr<uint32_t[]> holes; // most maps have few or no holes: built on first need
    ColourEachCell(grid, pixels, stride, [&](const Cell& cell) {
        const uint32_t index = uint32_t(cell.height) - uint32_t(kTableLowest);
        if (index < kTableSize && !cell.hole)
            return solid[index];
        if (index < kTableSize) {
            if (!holes)
                holes = HeightTable(mode, zeroLevel, true);
            return holes[index];
        }
        return DirectPixel(cell, mode, zeroLevel);
    });
}

// In texture mode the colour depends on the texture number and the hole flag only.
void ColourGridByTexture(const CellGrid& grid, int32_t zeroLevel, uint32_t* pixels,
                         ptrdiff_t stride) {
    std::array<uint32_t, 256> solid{};
    Cell probe;
    for (int t = 0; t < 256; ++t) {
        probe.texture = uint8_t(t);
        solid[size_t(t)] = DirectPixel(probe, MapMode::Texture, zeroLevel);
    }
    probe = Cell{};
    probe.hole = true;
    const uint32_t hole = DirectPixel(probe, MapMode::Texture, zeroLevel);

    ColourEachCell(grid, pixels, stride, [&solid, hole](const Cell& cell) {
        return cell.hole ? hole : solid[cell.texture];
    });
}

} // namespace

void ColourGrid(const CellGrid& grid, MapMode mode, int32_t zeroLevel, uint32_t* pixels,
                ptrdiff_t strideInPixels) {
    if (grid.empty())
        return;
    if (mode == MapMode::Texture)
        ColourGridByTexture(grid, zeroLevel, pixels, strideInPixels);
    else if (grid.size() >= kTableWorthwhileCells)
        ColourGridByHeight(grid, mode, zeroLevel, pixels, strideInPixels);
    else
        ColourGridDirect(grid, mode, zeroLevel, pixels, strideInPixels);
}

} // namespace elev
