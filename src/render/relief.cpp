#include "render/relief.h"

#include "model/rounding.h"
#include "render/row_bands.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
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

// The shading arithmetic runs in single precision over whole rows, so that the compiler can
// do several cells at once; heights in the 16-bit range and their Horn sums are exact in it.
struct Shader {
    float scale; // from a Horn sum of stored heights to a slope: z-factor / 100 / 8
    bool multidirectional;
    float sinAltitude;
    float east, north;            // the single light
    float eastSW, northSW;        // the four lights of the multidirectional shade, from 225,
    float eastW, eastNW, northNW; // 270, 315 and 360 degrees (270 has no north part, 360 no
    float northN;                 // east part)

    explicit Shader(const ReliefOptions& o)
        : scale(float(o.zFactor / 800.0)), multidirectional(o.multidirectional) {
        const Light single(o.azimuth, o.altitude), sw(225, o.altitude), w(270, o.altitude),
            nw(315, o.altitude), n(360, o.altitude);
        sinAltitude = float(single.sinAltitude);
        east = float(single.east);
        north = float(single.north);
        eastSW = float(sw.east);
        northSW = float(sw.north);
        eastW = float(w.east);
        eastNW = float(nw.east);
        northNW = float(nw.north);
        northN = float(n.north);
    }

    // x if above 0, else 0; the min and max here are written so that they map onto the
    // processor's min and max instructions.
    static float positive(float x) { return x > 0.0f ? x : 0.0f; }
    static float atMost(float x, float limit) { return x < limit ? x : limit; }
    static float atLeast(float x, float limit) { return x > limit ? x : limit; }

    // From the Horn sums (east minus west, north minus south) of stored heights, 1..255.
    template <bool kMultidirectional>
    [[gnu::always_inline]] float shade(float dEast, float dNorth) const {
        // Slopes beyond a billion to one are as steep as a wall; the limit keeps the products
        // below finite in single precision.
        constexpr float kSteepest = 1.0e9f;
        const float p = atMost(atLeast(dEast * scale, -kSteepest), kSteepest);
        const float q = atMost(atLeast(dNorth * scale, -kSteepest), kSteepest);
        const float pp = p * p + q * q;
        const float root = std::sqrt(1.0f + pp);
        float value;
        if constexpr (!kMultidirectional) {
            value = 254.0f * positive(sinAltitude - p * east - q * north) / root;
        } else {
            // Each light weighted by the square of the sine between it and the aspect; flat
            // ground (pp = 0) takes the light from straight above the slope, sin(altitude).
            const float a = positive(sinAltitude - p * eastSW - q * northSW);
            const float b = positive(sinAltitude - p * eastW);
            const float c = positive(sinAltitude - p * eastNW - q * northNW);
            const float d = positive(sinAltitude - q * northN);
            const float sum =
                0.5f * (p + q) * (p + q) * a + p * p * b + 0.5f * (p - q) * (p - q) * c + q * q * d;
            const float flat = 254.0f * positive(sinAltitude);
            value = pp > 0.0f ? 127.0f * sum / (pp * root) : flat;
        }
        // Adding and taking away 1.5 x 2^23 rounds to the nearest whole number, an exact half
        // to the even one, as every rounding here does. The value is never below 0, so the
        // shade never below 1.
        constexpr float kRound = 12582912.0f;
        const float rounded = ((1.0f + value) + kRound) - kRound;
        return atMost(rounded, 255.0f);
    }
};

// A part's rows are worked in the order the picture runs, from west to east: entry j of a
// padded row is column part.maxX + 1 - j, one beyond the part on each side.

// Heights of one map row for a part's padded columns. A column beyond the map's edge repeats
// the edge column (clampColumns) or is extrapolated from the two columns inward.
void MapRow(const CellGrid& grid, int32_t y, const GridBounds& part, bool clampColumns,
            float* __restrict out) {
    const Cell* row = grid.row(y);
    const int64_t minX = grid.minX();
    const auto h = [&](int64_t x) { return double(row[x - minX].height); };
    const int64_t east = int64_t(part.maxX) + 1; // the column of entry 0
    const int64_t n = part.width() + 2;
    const int64_t from = std::min<int64_t>(east, grid.maxX());
    const int64_t to = std::max<int64_t>(east - n + 1, grid.minX());
    const Cell* cells = row + (from - minX);
    float* into = out + (east - from);
    for (int64_t k = 0, count = from - to + 1; k < count; ++k)
        into[k] = float(cells[-k].height);
    const bool copy = clampColumns || grid.width() < 2;
    if (east > grid.maxX()) {
        const int64_t e = grid.maxX();
        out[0] = float(copy ? h(e) : 2 * h(e) - h(e - 1));
    }
    if (east - n + 1 < grid.minX()) {
        const int64_t e = grid.minX();
        out[n - 1] = float(copy ? h(e) : 2 * h(e) - h(e + 1));
    }
}

// Heights of a row that may lie one beyond the map's north or south edge, where it is
// extrapolated from the two rows inward.
void PaddedRow(const CellGrid& grid, int64_t y, const GridBounds& part, bool clampColumns,
               float* out, std::vector<float>& spare) {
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

// The contour levels of a map row for a part's padded columns: the number of whole steps
// below each height (floor(height / step)), and kNone for a neighbour outside the map, which
// no level reaches.
constexpr int32_t kNone = std::numeric_limits<int32_t>::max();

// The row loops below are built twice, for processors with AVX2 and for all others, and the
// better one is chosen when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define ELEV_ROW_LOOP [[gnu::target_clones("avx2", "default")]]
#else
#define ELEV_ROW_LOOP
#endif

// floor(h / step) for every height, from one multiplication: (h + 1/2) / step lies at least
// 1/(2 step) away from every whole number, farther than (h + 1/2) times the step's reciprocal
// can err for heights below 2^31, so the product has the same floor. West to east: cells
// points at the eastmost.
ELEV_ROW_LOOP void Levels(const Cell* __restrict cells, int64_t count, double inverseStep,
                          int32_t* __restrict into) {
    for (int64_t k = 0; k < count; ++k) {
        const double q = (double(cells[-k].height) + 0.5) * inverseStep;
        const int32_t t = int32_t(q); // towards zero
        into[k] = t - int32_t(q < double(t));
    }
}

void LevelRow(const CellGrid& grid, int64_t y, const GridBounds& part, double inverseStep,
              int32_t* out) {
    const int64_t east = int64_t(part.maxX) + 1;
    const int64_t n = part.width() + 2;
    if (y < grid.minY() || y > grid.maxY()) {
        std::fill(out, out + n, kNone);
        return;
    }
    const Cell* row = grid.row(int32_t(y));
    const int64_t from = std::min<int64_t>(east, grid.maxX());
    const int64_t to = std::max<int64_t>(east - n + 1, grid.minX());
    out[0] = kNone;
    out[n - 1] = kNone;
    Levels(row + (from - grid.minX()), from - to + 1, inverseStep, out + (east - from));
}

// The shades of a row from its column sums (north + 2 middle + south, and north - south), in
// separate loops over unaliased rows so that they vectorise.
template <bool kMultidirectional>
[[gnu::always_inline]] inline void ShadeRow(const Shader& shader, const float* __restrict weighted,
                                            const float* __restrict difference, size_t n,
                                            uint8_t* __restrict shades) {
    constexpr size_t kBlock = 256;
    float values[kBlock];
    for (size_t start = 0; start < n; start += kBlock) {
        const size_t count = std::min(kBlock, n - start);
        const float* w = weighted + start;
        const float* d = difference + start;
        for (size_t k = 0; k < count; ++k) {
            // entry k + 2 is the column west of entry k + 1, entry k the one east of it
            const float dEast = w[k + 2] - w[k];
            const float dNorth = d[k] + 2 * d[k + 1] + d[k + 2];
            values[k] = shader.shade<kMultidirectional>(dEast, dNorth);
        }
        for (size_t k = 0; k < count; ++k)
            shades[start + k] = uint8_t(int32_t(values[k]));
    }
}

ELEV_ROW_LOOP void ShadeRowOneLight(const Shader& shader, const float* weighted,
                                    const float* difference, size_t n, uint8_t* shades) {
    ShadeRow<false>(shader, weighted, difference, n, shades);
}

ELEV_ROW_LOOP void ShadeRowFourLights(const Shader& shader, const float* weighted,
                                      const float* difference, size_t n, uint8_t* shades) {
    ShadeRow<true>(shader, weighted, difference, n, shades);
}

// floor(level / 5): the level of the index lines.
[[gnu::always_inline]] inline int32_t Fifth(int32_t level) {
    return (level >= 0 ? level : level - 4) / 5;
}

// The lines of a row from the levels of the rows north of it, through it and south of it:
// a cell is on a line when a level lies above its lowest neighbour's and up to its own, and
// on an index line when an index level does.
ELEV_ROW_LOOP void ContourRow(const int32_t* __restrict north, const int32_t* __restrict middle,
                              const int32_t* __restrict south, size_t n,
                              uint8_t* __restrict kinds) {
    for (size_t k = 0; k < n; ++k) {
        const int32_t low =
            std::min(std::min(north[k + 1], south[k + 1]), std::min(middle[k], middle[k + 2]));
        const int32_t own = middle[k + 1];
        const int on = own > low ? 1 : 0;
        // without a neighbour in the map (low is kNone) no line, whatever its fifth
        const int strong = Fifth(own) > Fifth(low) ? 1 : 0;
        kinds[k] = uint8_t(on + (on & strong));
    }
}

// Walks the rows of `part` from north to south and hands each row's shades and lines to
// `use(y, shades, lines)`, west to east as the picture runs (shades only with shading on,
// lines only with contours on).
template <typename Use>
void ReliefRows(const CellGrid& grid, const GridBounds& part, const ReliefOptions& options,
                Use use) {
    const size_t n = size_t(part.width());
    const size_t padded = n + 2;
    const Shader shader(options);
    std::vector<float> rows(options.shade ? 3 * padded : 0), spare(padded);
    float* north = rows.data();
    float* middle = north + (options.shade ? padded : 0);
    float* south = middle + (options.shade ? padded : 0);
    std::vector<float> across(options.shade ? 2 * padded : 0);
    float* weighted = across.data();                             // north + 2 middle + south
    float* difference = weighted + (options.shade ? padded : 0); // north - south

    const bool lines = options.contours();
    // the levels of three rows
    std::vector<int32_t> levels(lines ? 3 * padded : 0);
    int32_t* level[3] = {levels.data(), levels.data() + padded, levels.data() + 2 * padded};
    const double inverseStep = 1.0 / (double(options.contourInterval) * 100.0);
    std::vector<uint8_t> shades(options.shade ? n : 0);
    std::vector<ContourLine> kinds(lines ? n : 0);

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
            for (size_t k = 0; k < padded; ++k) {
                weighted[k] = north[k] + 2 * middle[k] + south[k];
                difference[k] = north[k] - south[k];
            }
            if (shader.multidirectional)
                ShadeRowFourLights(shader, weighted, difference, n, shades.data());
            else
                ShadeRowOneLight(shader, weighted, difference, n, shades.data());
        }
        if (lines) {
            if (y == part.maxY) {
                LevelRow(grid, y + 1, part, inverseStep, level[0]);
                LevelRow(grid, y, part, inverseStep, level[1]);
            } else {
                std::rotate(level, level + 1, level + 3);
            }
            LevelRow(grid, y - 1, part, inverseStep, level[2]);
            ContourRow(level[0], level[1], level[2], n, reinterpret_cast<uint8_t*>(kinds.data()));
        }
        use(y, shades.data(), kinds.data());
    }
}

// c * s / 255 rounded (exactly: it is never a half) for the two components of c in bits
// 0..7 and 16..23, side by side: for t = c * s + 127, at most 65152, (t + 1 + t / 256) / 256
// is t / 255 rounded down, and no sum carries into the other component.
[[gnu::always_inline]] inline uint32_t ScaledPair(uint32_t pair, uint32_t s) {
    const uint32_t t = pair * s + 0x007F007Fu;
    return ((t + 0x00010001u + ((t >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

[[gnu::always_inline]] inline uint32_t Shaded(uint32_t argb, uint32_t shade) {
    const uint32_t redBlue = ScaledPair(argb & 0x00FF00FFu, shade);
    const uint32_t green = ScaledPair((argb >> 8) & 0xFFu, shade);
    return 0xFF000000u | redBlue | (green << 8);
}

[[gnu::always_inline]] inline uint32_t Lined(uint32_t argb, uint32_t kind) {
    const uint32_t half = 0xFF000000u | ((argb >> 1) & 0x007F7F7Fu);
    return kind == 0 ? argb : kind == 1 ? half : 0xFF000000u;
}

ELEV_ROW_LOOP void ShadePixels(uint32_t* __restrict out, const uint8_t* __restrict shades,
                               size_t n) {
    for (size_t k = 0; k < n; ++k)
        out[k] = Shaded(out[k], shades[k]);
}

ELEV_ROW_LOOP void LinePixels(uint32_t* __restrict out, const uint8_t* __restrict kinds,
                              size_t n) {
    for (size_t k = 0; k < n; ++k)
        out[k] = Lined(out[k], kinds[k]);
}

ELEV_ROW_LOOP void ShadeAndLinePixels(uint32_t* __restrict out, const uint8_t* __restrict shades,
                                      const uint8_t* __restrict kinds, size_t n) {
    for (size_t k = 0; k < n; ++k)
        out[k] = Lined(Shaded(out[k], shades[k]), kinds[k]);
}

ELEV_ROW_LOOP void GreyPixels(uint8_t* __restrict out, const uint8_t* __restrict shades,
                              const uint8_t* __restrict kinds, size_t n) {
    for (size_t k = 0; k < n; ++k) {
        const uint32_t g = shades ? shades[k] : 255u;
        const uint32_t kind = kinds ? kinds[k] : 0u;
        out[k] = uint8_t(kind == 0 ? g : kind == 1 ? g >> 1 : 0u);
    }
}

} // namespace

uint32_t ShadedPixel(uint32_t argb, uint8_t shade) {
    return Shaded(argb, shade);
}

uint32_t ContourPixel(uint32_t argb, ContourLine line) {
    return Lined(argb, uint32_t(line));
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
                   uint32_t* pixels, ptrdiff_t stride,
                   const std::function<void(const GridBounds& row)>& colourRow) {
    if (grid.empty())
        return;
    const std::optional<GridBounds> clipped = Overlap(part, grid.bounds());
    if (!clipped)
        return;
    if (!options.any()) {
        if (colourRow)
            colourRow(*clipped);
        return;
    }
    const size_t n = size_t(clipped->width());
    const ptrdiff_t left = grid.maxX() - clipped->maxX;
    ReliefRows(grid, *clipped, options,
               [&](int64_t y, const uint8_t* shades, const ContourLine* lines) {
                   if (colourRow) {
                       GridBounds row = *clipped;
                       row.minY = row.maxY = int32_t(y);
                       colourRow(row);
                   }
                   uint32_t* out = pixels + ptrdiff_t(grid.maxY() - y) * stride + left;
                   const uint8_t* kinds = reinterpret_cast<const uint8_t*>(lines);
                   if (options.shade && options.contours())
                       ShadeAndLinePixels(out, shades, kinds, n);
                   else if (options.shade)
                       ShadePixels(out, shades, n);
                   else
                       LinePixels(out, kinds, n);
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
    constexpr int64_t kReliefCost = 4; // a shade and a line cost about four plain colourings
    InRowBands(*clipped, RowBandsFor(*clipped, kReliefCost), [&](const GridBounds& band) {
        ReliefRows(grid, band, options,
                   [&](int64_t y, const uint8_t* shades, const ContourLine* lines) {
                       uint8_t* out = grey + ptrdiff_t(grid.maxY() - y) * stride + left;
                       GreyPixels(out, options.shade ? shades : nullptr,
                                  options.contours() ? reinterpret_cast<const uint8_t*>(lines)
                                                     : nullptr,
                                  n);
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
