#include "render/map_png.h"

#include "formats/png_writer.h"
#include "render/cell_pixels.h"
#include "render/map_image.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace elev {

PngEncodeResult MapColourPng(const CellGrid& grid, MapMode mode, int32_t zeroLevel,
                             const ReliefOptions& relief, unsigned threads) {
    // Below this many cells building the tables costs more than colouring the picture whole.
    const bool small = mode != MapMode::Texture && grid.size() < 2 * CellPixels::kTableHeights;
    if (grid.empty() || relief.any() || small) {
        // Every pixel is coloured, so the picture is not cleared first.
        std::unique_ptr<uint32_t[]> pixels;
        try {
            pixels = std::make_unique_for_overwrite<uint32_t[]>(grid.size());
        } catch (const std::bad_alloc&) {
            return {false, {}, "not enough free memory for the picture"};
        }
        ColourGrid(grid, mode, zeroLevel, relief, pixels.get(), grid.width());
        return EncodeRgbPng(pixels.get(), grid.width(), grid.height(), grid.width(), threads);
    }
    // The tables give the same pixels as colouring each cell (they are made by it), and are
    // built here so that the writer's threads only read them.
    CellPixels colours;
    colours.setColouring(mode, zeroLevel);
    colours.table(false);
    colours.table(true);
    const int32_t width = grid.width();
    return WritePng({width, grid.height(), 8, 3},
                    [&](int32_t y, uint8_t* row) {
                        // Each thread colours its rows into a row of its own; a stride of 0
                        // puts every row of the part there.
                        thread_local std::vector<uint32_t> pixels;
                        pixels.resize(size_t(width));
                        const int32_t cellY = int32_t(int64_t(grid.maxY()) - y);
                        ColourGridPart(grid, GridBounds{grid.minX(), grid.maxX(), cellY, cellY},
                                       colours, pixels.data(), 0);
                        StoreRgbPixels(pixels.data(), size_t(width), row);
                    },
                    threads);
}

PngEncodeResult MapReliefPng(const CellGrid& grid, const ReliefOptions& relief,
                             unsigned threads) {
    std::unique_ptr<uint8_t[]> grey;
    try {
        grey = std::make_unique_for_overwrite<uint8_t[]>(grid.size());
    } catch (const std::bad_alloc&) {
        return {false, {}, "not enough free memory for the picture"};
    }
    ReliefGrey(grid, grid.bounds(), relief, grey.get(), grid.width());
    const size_t width = size_t(grid.width());
    return WritePng({grid.width(), grid.height(), 8, 1},
                    [&](int32_t y, uint8_t* row) {
                        std::memcpy(row, grey.get() + size_t(y) * width, width);
                    },
                    threads);
}

} // namespace elev
