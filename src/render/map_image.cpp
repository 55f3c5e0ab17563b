#include "render/map_image.h"

#include "render/row_bands.h"

#include <algorithm>

namespace elev {

namespace {

// Below this many cells filling the tables costs more than it saves.
constexpr size_t kTableWorthwhileCells = 2 * CellPixels::kTableHeights;

// Relief shading and contour lines cost a few times the colouring per cell, so that bands
// pay from parts this many times smaller.
constexpr int64_t kReliefCostFactor = 4;

uint32_t DirectPixel(const Cell& cell, MapMode mode, int32_t zeroLevel) {
    return PackArgb(CellColour(cell, mode, zeroLevel));
}

// Writes pixelOf(cell) for every cell of `part`: the top pixel row shows the grid's highest y,
// the left pixel column its highest x (the west edge).
template <typename PixelOf>
void ColourEachCell(const CellGrid& grid, const GridBounds& part, uint32_t* pixels,
                    ptrdiff_t stride, PixelOf pixelOf) {
    const int64_t width = part.width();
    for (int64_t y = part.maxY; y >= part.minY; --y) { // 64 bits: minY may be INT32_MIN
        const Cell* west = &grid.at(part.maxX, int32_t(y));
        uint32_t* out = pixels + ptrdiff_t(grid.maxY() - y) * stride + (grid.maxX() - part.maxX);
        for (int64_t c = 0; c < width; ++c)
            out[c] = pixelOf(west[-c]);
    }
}

void ColourByHeight(const CellGrid& grid, const GridBounds& part, CellPixels& colours,
                    uint32_t* pixels, ptrdiff_t stride) {
    const uint32_t* solid = colours.table(false).data();
    const uint32_t* holes = nullptr; // most maps have few or no holes: built on first need
    const MapMode mode = colours.mode();
    const int32_t zero = colours.zeroLevel();
    ColourEachCell(grid, part, pixels, stride, [&](const Cell& cell) {
        const uint32_t index = uint32_t(cell.height) - uint32_t(CellPixels::kLowestTableHeight);
        if (index < CellPixels::kTableHeights && !cell.hole)
            return solid[index];
        if (index < CellPixels::kTableHeights) {
            if (!holes)
                holes = colours.table(true).data();
            return holes[index];
        }
        return DirectPixel(cell, mode, zero);
    });
}

// In texture mode the colour depends on the texture number and the hole flag only.
void ColourByTexture(const CellGrid& grid, const GridBounds& part, CellPixels& colours,
                     uint32_t* pixels, ptrdiff_t stride) {
    const uint32_t* solid = colours.table(false).data();
    const uint32_t hole = colours.table(true)[0];
    ColourEachCell(grid, part, pixels, stride, [solid, hole](const Cell& cell) {
        return cell.hole ? hole : solid[cell.texture];
    });
}

} // namespace

void ColourGridPart(const CellGrid& grid, const GridBounds& part, CellPixels& colours,
                    uint32_t* pixels, ptrdiff_t strideInPixels) {
    ColourGridPart(grid, part, colours, ReliefOptions{}, pixels, strideInPixels);
}

void ColourGridPart(const CellGrid& grid, const GridBounds& part, CellPixels& colours,
                    const ReliefOptions& relief, uint32_t* pixels, ptrdiff_t strideInPixels) {
    if (grid.empty())
        return;
    const std::optional<GridBounds> clipped = Overlap(part, grid.bounds());
    if (!clipped)
        return;
    const GridBounds& o = *clipped;
    const auto colour = [&](const GridBounds& rows) {
        if (colours.mode() == MapMode::Texture)
            ColourByTexture(grid, rows, colours, pixels, strideInPixels);
        else
            ColourByHeight(grid, rows, colours, pixels, strideInPixels);
    };
    // With relief, each row is shaded and lined just after it is coloured, while its pixels
    // are still in the cache.
    const auto colourBand = [&](const GridBounds& band) {
        if (relief.any())
            OverlayRelief(grid, band, relief, pixels, strideInPixels, colour);
        else
            colour(band);
    };
    // A large part (a whole big map) is bound by memory bandwidth, which one core does not
    // fill: it is coloured in bands of rows on short-lived threads, joined before returning.
    // The tables are built first so that the bands only read them.
    const int64_t bands = RowBandsFor(o, relief.any() ? kReliefCostFactor : 1);
    if (bands > 1) {
        colours.table(false);
        colours.table(true);
    }
    InRowBands(o, bands, colourBand);
}

void ColourGrid(const CellGrid& grid, MapMode mode, int32_t zeroLevel, uint32_t* pixels,
                ptrdiff_t strideInPixels) {
    ColourGrid(grid, mode, zeroLevel, ReliefOptions{}, pixels, strideInPixels);
}

void ColourGrid(const CellGrid& grid, MapMode mode, int32_t zeroLevel, const ReliefOptions& relief,
                uint32_t* pixels, ptrdiff_t strideInPixels) {
    if (grid.empty())
        return;
    if (mode != MapMode::Texture && grid.size() < kTableWorthwhileCells) {
        ColourEachCell(
            grid, grid.bounds(), pixels, strideInPixels,
            [mode, zeroLevel](const Cell& cell) { return DirectPixel(cell, mode, zeroLevel); });
        OverlayRelief(grid, grid.bounds(), relief, pixels, strideInPixels);
        return;
    }
    CellPixels colours;
    colours.setColouring(mode, zeroLevel);
    ColourGridPart(grid, grid.bounds(), colours, relief, pixels, strideInPixels);
}

} // namespace elev
