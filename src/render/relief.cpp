#include "render/relief.h"

#include "model/rounding.h"
#include "model/split_work.h"
#include "model/work_threads.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <thread>
#include <vector>

namespace elev {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// The light as the shading formula needs it, worked out once per picture. With the
// east-going slope p and the north-going slope q of a cell (height units per cell), the light
// from azimuth A at altitude H falls on it at
//   cos(angle) = (sin H - p sin A cos H - q cos A cos H) / sqrt(1 + p^2 + q^2),
// which is cos(zenith) cos(slope) + sin(zenith) sin(slope) cos(A - aspect).
struct Light {
    double sinAltitude = 0;
    double east = 0;  // sin A cos H
    double north = 0; // cos A cos H

    Light(double azimuthDegrees, double altitudeDegrees) {
        const double a = azimuthDegrees * kDegree;
        const double h = altitudeDegrees * kDegree;
        sinAltitude = std::sin(h);
        east = std::sin(a) * std::cos(h);
        north = std::cos(a) * std::cos(h);
    }
    double facing(double p, double q) const { return sinAltitude - p * east - q * north; }
};

struct Shader {
    double scale; // from a Horn sum of stored heights to a slope: z-factor / 100 / 8
    bool multidirectional;
    Light single;
    // The four lights of the multidirectional shade: from 225, 270, 315 and 360 degrees.
    Light sw, w, nw, n;

    explicit Shader(const ReliefOptions& o)
        : scale(o.zFactor / 800.0), multidirectional(o.multidirectional),
          single(o.azimuth, o.altitude), sw(225, o.altitude), w(270, o.altitude),
          nw(315, o.altitude), n(360, o.altitude) {}

    // From the Horn sums (east minus west, north minus south) of stored heights.
    uint8_t shade(double dEast, double dNorth) const {
        const double p = dEast * scale;
        const double q = dNorth * scale;
        const double pp = p * p + q * q;
        const double root = std::sqrt(1.0 + pp);
        double value;
        if (!multidirectional) {
            value = 254.0 * std::max(0.0, single.facing(p, q)) / root;
        } else if (pp == 0.0) {
            value = 254.0 * std::max(0.0, single.sinAltitude);
        } else {
            // Each light weighted by the square of the sine between it and the aspect.
            const double sum = 0.5 * (p + q) * (p + q) * std::max(0.0, sw.facing(p, q)) +
                               p * p * std::max(0.0, w.facing(p, q)) +
                               0.5 * (p - q) * (p - q) * std::max(0.0, nw.facing(p, q)) +
                               q * q * std::max(0.0, n.facing(p, q));
            value = 127.0 * sum / (pp * root);
        }
        // nearbyint rounds an exact half to the even neighbour, as everything here does.
        const double s = std::nearbyint(1.0 + value);
        return uint8_t(std::clamp(s, 1.0, 255.0));
    }
};

// Heights of one map row for the columns part.maxX + 1 down to part.minX - 1 (west to east,
// one beyond the part on each side). A column beyond the map's edge repeats the edge column
// (clampColumns) or is extrapolated from the two columns inward.
void MapRow(const CellGrid& grid, int32_t y, const GridBounds& part, bool clampColumns,
            double* out) {
    const Cell* row = grid.row(y);
    const int64_t minX = grid.minX();
    const auto h = [&](int64_t x) { return double(row[x - minX].height); };
    const int64_t n = part.width() + 2;
    const int64_t west = int64_t(part.maxX) + 1;
    for (int64_t k = 0; k < n; ++k) {
        const int64_t x = west - k;
        if (x > grid.maxX()) {
            const int64_t e = grid.maxX();
            out[k] = clampColumns || grid.width() < 2 ? h(e) : 2 * h(e) - h(e - 1);
        } else if (x < grid.minX()) {
            const int64_t e = grid.minX();
            out[k] = clampColumns || grid.width() < 2 ? h(e) : 2 * h(e) - h(e + 1);
        } else {
            out[k] = h(x);
        }
    }
}

// Heights of a row that may lie one beyond the map's north or south edge, where it is
// extrapolated from the two rows inward.
void PaddedRow(const CellGrid& grid, int64_t y, const GridBounds& part, bool clampColumns,
               double* out, std::vector<double>& spare) {
    if (y >= grid.minY() && y <= grid.maxY()) {
        MapRow(grid, int32_t(y), part, clampColumns, out);
        return;
    }
    const int32_t edge = y > grid.maxY() ? grid.maxY() : grid.minY();
    MapRow(grid, edge, part, clampColumns, out);
    if (grid.height() < 2)
        return;
    const int32_t inward = y > grid.maxY() ? edge - 1 : edge + 1;
    MapRow(grid, inward, part, clampColumns, spare.data());
    const size_t n = size_t(part.width() + 2);
    for (size_t k = 0; k < n; ++k)
        out[k] = 2 * out[k] - spare[k];
}

// The stored heights of a map row for the columns of `part` with one beyond each side; a
// neighbour outside the map is marked with kNone, which no height reaches.
constexpr int64_t kNone = std::numeric_limits<int64_t>::max();

void NeighbourRow(const CellGrid& grid, int64_t y, const GridBounds& part, int64_t* out) {
    const int64_t n = part.width() + 2;
    if (y < grid.minY() || y > grid.maxY()) {
        std::fill(out, out + n, kNone);
        return;
    }
    const Cell* row = grid.row(int32_t(y));
    const int64_t west = int64_t(part.maxX) + 1;
    for (int64_t k = 0; k < n; ++k) {
        const int64_t x = west - k;
        out[k] = x > grid.maxX() || x < grid.minX() ? kNone : row[x - grid.minX()].height;
    }
}

ContourLine LineOf(int64_t h, int64_t lowestNeighbour, int64_t step) {
    if (lowestNeighbour >= h)
        return ContourLine::None;
    // A level 100 x L lies in (lowestNeighbour, h] when h and the neighbour fall in different
    // steps.
    if (floorDiv(h, step) == floorDiv(lowestNeighbour, step))
        return ContourLine::None;
    const int64_t index = 5 * step;
    return floorDiv(h, index) == floorDiv(lowestNeighbour, index) ? ContourLine::Ordinary
                                                                  : ContourLine::Index;
}

// Walks the rows of `part` from north to south and hands each row's shades and lines to
// `use(y, shades, lines)` (west to east; shades only with shading on, lines only with
// contours on).
template <typename Use>
void ReliefRows(const CellGrid& grid, const GridBounds& part, const ReliefOptions& options,
                Use use) {
    const size_t n = size_t(part.width());
    const size_t padded = n + 2;
    const Shader shader(options);
    std::vector<double> rows(3 * padded), spare(padded);
    double* north = rows.data();
    double* middle = north + padded;
    double* south = middle + padded;
    std::vector<int64_t> neighbours(options.contours() ? 3 * padded : 0);
    int64_t* upper = neighbours.data();
    int64_t* centre = upper + (options.contours() ? padded : 0);
    int64_t* lower = centre + (options.contours() ? padded : 0);
    const int64_t step = int64_t(options.contourInterval) * 100;
    std::vector<uint8_t> shades(options.shade ? n : 0);
    std::vector<ContourLine> lines(options.contours() ? n : 0);

    bool rolling = false; // the three height rows hold the rows about y + 1, for reuse
    for (int64_t y = part.maxY; y >= part.minY; --y) {
        if (options.shade) {
            const bool edgeRow = y == grid.maxY() || y == grid.minY();
            if (edgeRow || !rolling) {
                PaddedRow(grid, y + 1, part, edgeRow, north, spare);
                PaddedRow(grid, y, part, edgeRow, middle, spare);
                PaddedRow(grid, y - 1, part, edgeRow, south, spare);
            } else {
                std::swap(north, middle);
                std::swap(middle, south);
                PaddedRow(grid, y - 1, part, false, south, spare);
            }
            rolling = !edgeRow;
            for (size_t k = 0; k < n; ++k) {
                const double dEast = (north[k + 2] + 2 * middle[k + 2] + south[k + 2]) -
                                     (north[k] + 2 * middle[k] + south[k]);
                const double dNorth = (north[k] + 2 * north[k + 1] + north[k + 2]) -
                                      (south[k] + 2 * south[k + 1] + south[k + 2]);
                shades[k] = shader.shade(dEast, dNorth);
            }
        }
        if (options.contours()) {
            if (y == part.maxY) {
                NeighbourRow(grid, y + 1, part, upper);
                NeighbourRow(grid, y, part, centre);
            } else {
                std::swap(upper, centre);
                std::swap(centre, lower);
            }
            NeighbourRow(grid, y - 1, part, lower);
            for (size_t k = 0; k < n; ++k) {
                const int64_t low = std::min(std::min(upper[k + 1], lower[k + 1]),
                                             std::min(centre[k], centre[k + 2]));
                lines[k] = LineOf(centre[k + 1], low, step);
            }
        }
        use(y, shades.data(), lines.data());
    }
}

// Large parts are done in bands of rows on short-lived threads, as the colouring is.
template <typename Band> void InBands(const GridBounds& o, Band band) {
    constexpr int64_t kBandedCells = int64_t(1) << 20;
    constexpr int64_t kCellsPerBand = int64_t(1) << 18;
    constexpr int64_t kMaxBands = 16;
    int64_t bands = 1;
    if (o.cellCount() >= kBandedCells) {
        const int64_t cores = WorkThreads();
        bands = std::max<int64_t>(
            1, std::min({cores, kMaxBands, o.cellCount() / kCellsPerBand, o.height()}));
    }
    if (bands == 1) {
        band(o);
        return;
    }
    SplitWork(size_t(bands), [&](size_t b) {
        GridBounds part = o;
        part.minY = int32_t(o.minY + o.height() * int64_t(b) / bands);
        part.maxY = int32_t(o.minY + o.height() * (int64_t(b) + 1) / bands - 1);
        band(part);
    });
}

uint32_t Scaled(uint32_t c, uint32_t s) {
    return (c * s + 127) / 255; // exact: c * s / 255 is never a half
}

} // namespace

uint32_t ShadedPixel(uint32_t argb, uint8_t shade) {
    const uint32_t r = Scaled((argb >> 16) & 0xFF, shade);
    const uint32_t g = Scaled((argb >> 8) & 0xFF, shade);
    const uint32_t b = Scaled(argb & 0xFF, shade);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

uint32_t ContourPixel(uint32_t argb, ContourLine line) {
    switch (line) {
    case ContourLine::None:
        return argb;
    case ContourLine::Ordinary:
        return 0xFF000000u | ((argb >> 1) & 0x007F7F7Fu);
    case ContourLine::Index:
        return 0xFF000000u;
    }
    return argb;
}

uint8_t ReliefShade(const CellGrid& grid, int32_t x, int32_t y, const ReliefOptions& options) {
    ReliefOptions shadeOnly = options;
    shadeOnly.shade = true;
    shadeOnly.contourInterval = 0;
    uint8_t s = 0;
    ReliefRows(grid, GridBounds{x, x, y, y}, shadeOnly,
               [&](int64_t, const uint8_t* shades, const ContourLine*) { s = shades[0]; });
    return s;
}

ContourLine ContourAt(const CellGrid& grid, int32_t x, int32_t y, int32_t interval) {
    ReliefOptions linesOnly;
    linesOnly.contourInterval = interval;
    ContourLine line = ContourLine::None;
    ReliefRows(grid, GridBounds{x, x, y, y}, linesOnly,
               [&](int64_t, const uint8_t*, const ContourLine* lines) { line = lines[0]; });
    return line;
}

void OverlayRelief(const CellGrid& grid, const GridBounds& part, const ReliefOptions& options,
                   uint32_t* pixels, ptrdiff_t stride) {
    if (grid.empty() || !options.any())
        return;
    const std::optional<GridBounds> clipped = Overlap(part, grid.bounds());
    if (!clipped)
        return;
    const size_t n = size_t(clipped->width());
    const ptrdiff_t left = grid.maxX() - clipped->maxX;
    ReliefRows(grid, *clipped, options,
               [&](int64_t y, const uint8_t* shades, const ContourLine* lines) {
                   uint32_t* out = pixels + ptrdiff_t(grid.maxY() - y) * stride + left;
                   if (options.shade)
                       for (size_t k = 0; k < n; ++k)
                           out[k] = ShadedPixel(out[k], shades[k]);
                   if (options.contours())
                       for (size_t k = 0; k < n; ++k)
                           out[k] = ContourPixel(out[k], lines[k]);
               });
}

void ReliefGrey(const CellGrid& grid, const GridBounds& part, const ReliefOptions& options,
                uint8_t* grey, ptrdiff_t stride) {
    if (grid.empty())
        return;
    const std::optional<GridBounds> clipped = Overlap(part, grid.bounds());
    if (!clipped)
        return;
    const size_t n = size_t(clipped->width());
    const ptrdiff_t left = grid.maxX() - clipped->maxX;
    InBands(*clipped, [&](const GridBounds& band) {
        ReliefRows(
            grid, band, options, [&](int64_t y, const uint8_t* shades, const ContourLine* lines) {
                uint8_t* out = grey + ptrdiff_t(grid.maxY() - y) * stride + left;
                for (size_t k = 0; k < n; ++k) {
                    const uint8_t g = options.shade ? shades[k] : 255;
                    const ContourLine line = options.contours() ? lines[k] : ContourLine::None;
                    out[k] = line == ContourLine::None       ? g
                             : line == ContourLine::Ordinary ? uint8_t(g >> 1)
                                                             : uint8_t(0);
                }
            });
    });
}

std::optional<GridBounds> ReliefReach(const CellGrid& grid, const GridBounds& changed,
                                      const ReliefOptions& options) {
    if (grid.empty())
        return std::nullopt;
    if (!options.any())
        return Overlap(changed, grid.bounds());
    const GridBounds grown{
        Saturate32(int64_t(changed.minX) - 1), Saturate32(int64_t(changed.maxX) + 1),
        Saturate32(int64_t(changed.minY) - 1), Saturate32(int64_t(changed.maxY) + 1)};
    return Overlap(grown, grid.bounds());
}

} // namespace elev
