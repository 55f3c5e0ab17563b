#pragma once

#include "model/cell_grid.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace elev {

// The views that show the shape of the land over a colouring: relief shading and contour
// lines. Neither changes a cell. Pictures are laid out as ColourGrid lays them out: west to
// the left, north up.
struct ReliefOptions {
    bool shade = false;   // relief shading
    double azimuth = 315; // degrees clockwise from north: where the light comes from
    double altitude = 45; // degrees above the horizon
    double zFactor = 1;   // heights (stored / 100) are multiplied by this
    bool multidirectional = false;
    int32_t contourInterval = 0; // whole height units between contour levels; 0: no lines

    bool contours() const { return contourInterval > 0; }
    bool any() const { return shade || contours(); }
    friend bool operator==(const ReliefOptions&, const ReliefOptions&) = default;
};

inline constexpr int32_t kMaxContourInterval = 1000000;

enum class ContourLine : uint8_t { None, Ordinary, Index };

// Horn's hillshade of cell (x, y), 1..255: slope and aspect from its 3 x 3 neighbourhood,
// heights in user units (stored / 100) times the z-factor, one cell one unit across. A missing
// neighbour beyond the map's edge is extrapolated from the two cells inward (2a - b); on the
// first and last rows the columns beyond the east and west edges repeat the edge column, as
// GIS tools do. Holes keep their heights.
uint8_t ReliefShade(const CellGrid& grid, int32_t x, int32_t y, const ReliefOptions& options);

// Whether cell (x, y) lies on a contour line: its height is at least 100 x L for a level L
// (a multiple of the interval) that one of its four neighbours in the map is below. An index
// line is one whose level is a multiple of five intervals.
ContourLine ContourAt(const CellGrid& grid, int32_t x, int32_t y, int32_t interval);

// The colour of a pixel under shade s: each component times s / 255, rounded.
uint32_t ShadedPixel(uint32_t argb, uint8_t shade);

// The colour of a pixel on a contour line: ordinary lines halve each component (rounded
// down), index lines are black.
uint32_t ContourPixel(uint32_t argb, ContourLine line);

// Shades and draws the contour lines of `part` (clipped to the grid) over the pixels of those
// cells, in the picture of the whole grid, on the calling thread (ColourGridPart spreads large
// parts over several). With `colourRow`, each row of the part is first coloured by
// colourRow(row), just before its shades and lines go over it (while it is in the cache);
// without, the pixels are already coloured. Without any option on, only the colouring.
void OverlayRelief(const CellGrid& grid, const GridBounds& part, const ReliefOptions& options,
                   uint32_t* pixels, ptrdiff_t strideInPixels,
                   const std::function<void(const GridBounds& row)>& colourRow = nullptr);

// The shade alone as 8-bit grey, with the contour lines over it, for `part` (clipped to the
// grid) in the picture of the whole grid. Without shading the ground is white (255).
void ReliefGrey(const CellGrid& grid, const GridBounds& part, const ReliefOptions& options,
                uint8_t* grey, ptrdiff_t strideInPixels);

// The cells whose shade or line can change when the cells of `changed` change: `changed`
// grown by one cell on every side, clipped to the grid. Without any option, `changed` clipped.
std::optional<GridBounds> ReliefReach(const CellGrid& grid, const GridBounds& changed,
                                      const ReliefOptions& options);

} // namespace elev
