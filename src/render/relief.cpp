#include "render/relief.h"

#include "model/rounding.h"
#include "render/relief_detail.h"
#include "render/row_bands.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numbers>
#include <vector>

#ifdef __x86_64__
#include <immintrin.h>
#endif

// GCC 12 takes the undefined inputs of some AVX-512 conversions in its own headers for
// uninitialised values.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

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

    // Horn sums of heights below 2^31 (or extrapolated from them) stay below 2^36, so that
    // with the scale at most 2^26 the slopes stay below 2^62 and the sums of their squares
    // finite in single precision. A larger z-factor makes walls of all but flat ground
    // anyway.
    static constexpr double kMostScale = double(int64_t(1) << 26);

    explicit Shader(const ReliefOptions& o)
        : scale(float(std::min(o.zFactor / 800.0, kMostScale))),
          multidirectional(o.multidirectional) {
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

    // From the Horn sums (east minus west, north minus south) of stored heights, 1..255.
    template <bool kMultidirectional>
    [[gnu::always_inline]] float shade(float dEast, float dNorth) const {
        const float p = dEast * scale;
        const float q = dNorth * scale;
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

// The row loops below are built twice, for processors with AVX2 and for all others, and the
// better one is chosen when the program starts. Not under ThreadSanitizer: the chooser runs
// while the loader relocates the program, before the sanitizer's runtime is ready, and the
// calls the sanitizer adds to it crash the program there.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define ELEV_ROW_LOOP [[gnu::target_clones("avx2", "default")]]
#else
#define ELEV_ROW_LOOP
#endif

// Processors with AVX2 take the hand-vectorised loops below: the compiler does not vectorise
// reading cells westwards, and has no cheap reciprocal square root of its own. The strongest
// kernels the processor has are chosen; relief_detail::UseKernels can choose weaker ones.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ELEV_AVX2_LOOPS 1
#endif

using relief_detail::ReliefKernels;

ReliefKernels StrongestKernels() {
#ifdef ELEV_AVX2_LOOPS
    static const ReliefKernels strongest = __builtin_cpu_supports("avx512f") ? ReliefKernels::Avx512
                                           : __builtin_cpu_supports("avx2")  ? ReliefKernels::Avx2
                                                                             : ReliefKernels::Plain;
    return strongest;
#else
    return ReliefKernels::Plain;
#endif
}

std::atomic<ReliefKernels>& ChosenKernels() {
    static std::atomic<ReliefKernels> chosen{StrongestKernels()};
    return chosen;
}

#ifdef ELEV_AVX2_LOOPS
bool HasAvx2() {
    return ChosenKernels().load(std::memory_order_relaxed) >= ReliefKernels::Avx2;
}
// Those with AVX-512 take the wider loops, sixteen cells at a time, where they count.
bool HasAvx512() {
    return ChosenKernels().load(std::memory_order_relaxed) >= ReliefKernels::Avx512;
}

// The heights of *cells and the seven cells west of it, in that order.
[[gnu::target("avx2")]] inline __m256i EightHeightsWestwards(const Cell* cells) {
    static_assert(sizeof(Cell) == 8 && offsetof(Cell, height) == 0);
    const __m256i westwards = _mm256_setr_epi32(6, 4, 2, 0, 6, 4, 2, 0); // of four cells
    const Cell* westmost = cells - 7;
    const __m256i west = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(westmost));
    const __m256i east = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(westmost + 4));
    return _mm256_permute2x128_si256(_mm256_permutevar8x32_epi32(east, westwards),
                                     _mm256_permutevar8x32_epi32(west, westwards), 0x20);
}

// Eight cells at a time, as long as eight are left; returns how many were done.
[[gnu::target("avx2")]] int64_t HeightsAvx2(const Cell* cells, int64_t count, float* into) {
    int64_t k = 0;
    for (; k + 8 <= count; k += 8)
        _mm256_storeu_ps(into + k, _mm256_cvtepi32_ps(EightHeightsWestwards(cells - k)));
    return k;
}

// The heights of *cells and the fifteen cells west of it, in that order.
[[gnu::target("avx512f")]] inline __m512i SixteenHeightsWestwards(const Cell* cells) {
    const __m512i westwards =
        _mm512_setr_epi32(30, 28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0);
    const Cell* westmost = cells - 15;
    return _mm512_permutex2var_epi32(_mm512_loadu_si512(westmost), westwards,
                                     _mm512_loadu_si512(westmost + 8));
}

// Sixteen cells at a time, as long as sixteen are left; returns how many were done.
[[gnu::target("avx512f")]] int64_t HeightsAvx512(const Cell* cells, int64_t count, float* into) {
    int64_t k = 0;
    for (; k + 16 <= count; k += 16)
        _mm512_storeu_ps(into + k, _mm512_cvtepi32_ps(SixteenHeightsWestwards(cells - k)));
    return k;
}
#endif

// The most cells the vector loops work on at once.
constexpr size_t kGroup = 16;

// The heights of `count` cells from *cells westwards.
void Heights(const Cell* __restrict cells, int64_t count, float* __restrict into) {
    int64_t k = 0;
#ifdef ELEV_AVX2_LOOPS
    if (HasAvx512())
        k = HeightsAvx512(cells, count, into);
    else if (HasAvx2())
        k = HeightsAvx2(cells, count, into);
#endif
    for (; k < count; ++k)
        into[k] = float(cells[-k].height);
}

// The column sums of Horn's method for three rows: north + 2 middle + south, and
// north - south.
ELEV_ROW_LOOP void ColumnSums(const float* __restrict north, const float* __restrict middle,
                              const float* __restrict south, size_t n, float* __restrict weighted,
                              float* __restrict difference) {
    for (size_t k = 0; k < n; ++k) {
        weighted[k] = north[k] + 2 * middle[k] + south[k];
        difference[k] = north[k] - south[k];
    }
}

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
    Heights(row + (from - minX), from - to + 1, out + (east - from));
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

// floor(h / step) for every height, from one multiplication: (h + 1/2) / step lies at least
// 1/(2 step) away from every whole number, farther than (h + 1/2) times the step's reciprocal
// can err for heights below 2^31, so the product has the same floor. West to east: cells
// points at the eastmost. The same for the index lines' step, five times as long.
//
// In single precision the product errs by little more than |h + 1/2| / step times 2^-23 (the
// roundings of the reciprocal and of the product), less than 1/(2 step) while |h| <= 2^21
// (where h + 1/2 is exact too), so there the vector loops take the single-precision product,
// twice as many at once, and fall back on the double one for a group with any height beyond.
struct LevelSteps {
    double inverse;      // 1 / step
    double inverseIndex; // 1 / (5 step)
    float inverseFloat = float(inverse);
    float inverseIndexFloat = float(inverseIndex);
};

// Heights h with -kFloatLevels <= h < kFloatLevels have their levels from single precision.
constexpr int32_t kFloatLevels = 1 << 21;

[[gnu::always_inline]] inline int32_t Floor(double q) {
    const int32_t t = int32_t(q); // towards zero
    return t - int32_t(q < double(t));
}

#ifdef ELEV_AVX2_LOOPS
// floor(x times by) for the four numbers of low and the four of high.
[[gnu::target("avx2")]] inline __m256i Floors(__m256d low, __m256d high, __m256d by) {
    const __m128i l = _mm256_cvttpd_epi32(_mm256_floor_pd(_mm256_mul_pd(low, by)));
    const __m128i h = _mm256_cvttpd_epi32(_mm256_floor_pd(_mm256_mul_pd(high, by)));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(l), h, 1);
}

// Eight cells at a time, as long as eight are left; returns how many were done.
[[gnu::target("avx2")]] int64_t LevelsAvx2(const Cell* cells, int64_t count, LevelSteps steps,
                                           int32_t* __restrict into,
                                           int32_t* __restrict intoIndex) {
    const __m256d inverse = _mm256_set1_pd(steps.inverse);
    const __m256d inverseIndex = _mm256_set1_pd(steps.inverseIndex);
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256 inverseFloat = _mm256_set1_ps(steps.inverseFloat);
    const __m256 inverseIndexFloat = _mm256_set1_ps(steps.inverseIndexFloat);
    const __m256i offset = _mm256_set1_epi32(kFloatLevels);
    const __m256i beyond = _mm256_set1_epi32(-2 * kFloatLevels); // the bits from 2^22 up
    int64_t k = 0;
    for (; k + 8 <= count; k += 8) {
        const __m256i heights = EightHeightsWestwards(cells - k);
        if (_mm256_testz_si256(_mm256_add_epi32(heights, offset), beyond)) {
            const __m256 h = _mm256_add_ps(_mm256_cvtepi32_ps(heights), _mm256_set1_ps(0.5f));
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(into + k),
                _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_mul_ps(h, inverseFloat))));
            _mm256_storeu_si256(
                reinterpret_cast<__m256i*>(intoIndex + k),
                _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_mul_ps(h, inverseIndexFloat))));
            continue;
        }
        const __m256d low =
            _mm256_add_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(heights)), half);
        const __m256d high =
            _mm256_add_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(heights, 1)), half);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(into + k), Floors(low, high, inverse));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(intoIndex + k),
                            Floors(low, high, inverseIndex));
    }
    return k;
}
#endif

#ifdef ELEV_AVX2_LOOPS
[[gnu::target("avx512f")]] inline __m512i Floors(__m512d low, __m512d high, __m512d by) {
    constexpr int kDown = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    const __m256i l = _mm512_cvttpd_epi32(_mm512_roundscale_pd(_mm512_mul_pd(low, by), kDown));
    const __m256i h = _mm512_cvttpd_epi32(_mm512_roundscale_pd(_mm512_mul_pd(high, by), kDown));
    return _mm512_inserti64x4(_mm512_castsi256_si512(l), h, 1);
}

[[gnu::target("avx512f")]] int64_t LevelsAvx512(const Cell* cells, int64_t count, LevelSteps steps,
                                                int32_t* __restrict into,
                                                int32_t* __restrict intoIndex) {
    const __m512d inverse = _mm512_set1_pd(steps.inverse);
    const __m512d inverseIndex = _mm512_set1_pd(steps.inverseIndex);
    const __m512d half = _mm512_set1_pd(0.5);
    const __m512 inverseFloat = _mm512_set1_ps(steps.inverseFloat);
    const __m512 inverseIndexFloat = _mm512_set1_ps(steps.inverseIndexFloat);
    const __m512i offset = _mm512_set1_epi32(kFloatLevels);
    const __m512i beyond = _mm512_set1_epi32(-2 * kFloatLevels);
    constexpr int kDown = _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC;
    int64_t k = 0;
    for (; k + 16 <= count; k += 16) {
        const __m512i heights = SixteenHeightsWestwards(cells - k);
        if (_mm512_test_epi32_mask(_mm512_add_epi32(heights, offset), beyond) == 0) {
            const __m512 h = _mm512_add_ps(_mm512_cvtepi32_ps(heights), _mm512_set1_ps(0.5f));
            _mm512_storeu_si512(into + k,
                                _mm512_cvt_roundps_epi32(_mm512_mul_ps(h, inverseFloat), kDown));
            _mm512_storeu_si512(intoIndex + k, _mm512_cvt_roundps_epi32(
                                                   _mm512_mul_ps(h, inverseIndexFloat), kDown));
            continue;
        }
        const __m512d low =
            _mm512_add_pd(_mm512_cvtepi32_pd(_mm512_castsi512_si256(heights)), half);
        const __m512d high =
            _mm512_add_pd(_mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(heights, 1)), half);
        _mm512_storeu_si512(into + k, Floors(low, high, inverse));
        _mm512_storeu_si512(intoIndex + k, Floors(low, high, inverseIndex));
    }
    return k;
}
#endif

void Levels(const Cell* __restrict cells, int64_t count, LevelSteps steps, int32_t* __restrict into,
            int32_t* __restrict intoIndex) {
    int64_t k = 0;
#ifdef ELEV_AVX2_LOOPS
    if (HasAvx512())
        k = LevelsAvx512(cells, count, steps, into, intoIndex);
    else if (HasAvx2())
        k = LevelsAvx2(cells, count, steps, into, intoIndex);
#endif
    for (; k < count; ++k) {
        const double h = double(cells[-k].height) + 0.5;
        into[k] = Floor(h * steps.inverse);
        intoIndex[k] = Floor(h * steps.inverseIndex);
    }
}

// The levels of a row, and those of the index lines.
void LevelRow(const CellGrid& grid, int64_t y, const GridBounds& part, LevelSteps steps,
              int32_t* out, int32_t* outIndex) {
    const int64_t east = int64_t(part.maxX) + 1;
    const int64_t n = part.width() + 2;
    if (y < grid.minY() || y > grid.maxY()) {
        std::fill(out, out + n, kNone);
        std::fill(outIndex, outIndex + n, kNone);
        return;
    }
    const Cell* row = grid.row(int32_t(y));
    const int64_t from = std::min<int64_t>(east, grid.maxX());
    const int64_t to = std::max<int64_t>(east - n + 1, grid.minX());
    out[0] = out[n - 1] = outIndex[0] = outIndex[n - 1] = kNone;
    Levels(row + (from - grid.minX()), from - to + 1, steps, out + (east - from),
           outIndex + (east - from));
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

ELEV_ROW_LOOP void ShadeRowOneLightAll(const Shader& shader, const float* weighted,
                                       const float* difference, size_t n, uint8_t* shades) {
    ShadeRow<false>(shader, weighted, difference, n, shades);
}

#ifdef ELEV_AVX2_LOOPS
// The single light's shades of entries k .. k + 7 of a row from its column sums, as ShadeRow
// works them out, except that the division by sqrt(1 + p^2 + q^2) is a multiplication by its
// reciprocal, from the processor's estimate and one Newton step, as precise as single
// precision.
[[gnu::target("avx2")]] inline __m256i EightShadesAvx2(const Shader& shader, const float* weighted,
                                                       const float* difference) {
    const __m256 dEast = _mm256_sub_ps(_mm256_loadu_ps(weighted + 2), _mm256_loadu_ps(weighted));
    const __m256 middle = _mm256_loadu_ps(difference + 1);
    const __m256 dNorth =
        _mm256_add_ps(_mm256_add_ps(_mm256_loadu_ps(difference), _mm256_add_ps(middle, middle)),
                      _mm256_loadu_ps(difference + 2));
    // 1 + p^2 + q^2, with the slopes p and q the sums times the scale
    const __m256 x = _mm256_add_ps(
        _mm256_set1_ps(1.0f),
        _mm256_mul_ps(_mm256_add_ps(_mm256_mul_ps(dEast, dEast), _mm256_mul_ps(dNorth, dNorth)),
                      _mm256_set1_ps(shader.scale * shader.scale)));
    const __m256 guess = _mm256_rsqrt_ps(x);
    // r (3/2 - x r r / 2), with x r first so that nothing comes near the smallest numbers
    const __m256 inverseRoot = _mm256_mul_ps(
        guess, _mm256_sub_ps(_mm256_set1_ps(1.5f),
                             _mm256_mul_ps(_mm256_set1_ps(0.5f),
                                           _mm256_mul_ps(_mm256_mul_ps(x, guess), guess))));
    // 254 (sin H - p sin A cos H - q cos A cos H), at least 0
    const float full = 254.0f;
    const __m256 facing = _mm256_max_ps(
        _mm256_sub_ps(
            _mm256_sub_ps(_mm256_set1_ps(full * shader.sinAltitude),
                          _mm256_mul_ps(dEast, _mm256_set1_ps(full * shader.scale * shader.east))),
            _mm256_mul_ps(dNorth, _mm256_set1_ps(full * shader.scale * shader.north))),
        _mm256_setzero_ps());
    // 1 + the value rounded to the nearest, an exact half to the even one, as the processor
    // rounds by default
    const __m256i whole =
        _mm256_cvtps_epi32(_mm256_add_ps(_mm256_set1_ps(1.0f), _mm256_mul_ps(facing, inverseRoot)));
    return _mm256_min_epi32(whole, _mm256_set1_epi32(255));
}

// ShadeRow of the single light eight cells at a time, as long as eight are left; returns how
// many were done.
[[gnu::target("avx2")]] size_t ShadeRowOneLightAvx2(const Shader& shader,
                                                    const float* __restrict weighted,
                                                    const float* __restrict difference, size_t n,
                                                    uint8_t* __restrict shades) {
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const __m256i whole = EightShadesAvx2(shader, weighted + k, difference + k);
        const __m128i words =
            _mm_packs_epi32(_mm256_castsi256_si128(whole), _mm256_extracti128_si256(whole, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(shades + k), _mm_packus_epi16(words, words));
    }
    return k;
}
#endif

#ifdef ELEV_AVX2_LOOPS
// EightShadesAvx2 for sixteen entries, from the wider estimate of the reciprocal square root.
[[gnu::target("avx512f")]] inline __m512i
SixteenShadesAvx512(const Shader& shader, const float* weighted, const float* difference) {
    const __m512 dEast = _mm512_sub_ps(_mm512_loadu_ps(weighted + 2), _mm512_loadu_ps(weighted));
    const __m512 middle = _mm512_loadu_ps(difference + 1);
    const __m512 dNorth =
        _mm512_add_ps(_mm512_add_ps(_mm512_loadu_ps(difference), _mm512_add_ps(middle, middle)),
                      _mm512_loadu_ps(difference + 2));
    const __m512 x = _mm512_add_ps(
        _mm512_set1_ps(1.0f),
        _mm512_mul_ps(_mm512_add_ps(_mm512_mul_ps(dEast, dEast), _mm512_mul_ps(dNorth, dNorth)),
                      _mm512_set1_ps(shader.scale * shader.scale)));
    const __m512 guess = _mm512_rsqrt14_ps(x);
    const __m512 inverseRoot = _mm512_mul_ps(
        guess, _mm512_sub_ps(_mm512_set1_ps(1.5f),
                             _mm512_mul_ps(_mm512_set1_ps(0.5f),
                                           _mm512_mul_ps(_mm512_mul_ps(x, guess), guess))));
    const float full = 254.0f;
    const __m512 facing = _mm512_max_ps(
        _mm512_sub_ps(
            _mm512_sub_ps(_mm512_set1_ps(full * shader.sinAltitude),
                          _mm512_mul_ps(dEast, _mm512_set1_ps(full * shader.scale * shader.east))),
            _mm512_mul_ps(dNorth, _mm512_set1_ps(full * shader.scale * shader.north))),
        _mm512_setzero_ps());
    const __m512i whole = _mm512_cvt_roundps_epi32(
        _mm512_add_ps(_mm512_set1_ps(1.0f), _mm512_mul_ps(facing, inverseRoot)),
        _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
    return _mm512_min_epi32(whole, _mm512_set1_epi32(255));
}

[[gnu::target("avx512f")]] size_t ShadeRowOneLightAvx512(const Shader& shader,
                                                         const float* __restrict weighted,
                                                         const float* __restrict difference,
                                                         size_t n, uint8_t* __restrict shades) {
    size_t k = 0;
    for (; k + 16 <= n; k += 16)
        _mm_storeu_si128(
            reinterpret_cast<__m128i*>(shades + k),
            _mm512_cvtepi32_epi8(SixteenShadesAvx512(shader, weighted + k, difference + k)));
    return k;
}
#endif

void ShadeRowOneLight(const Shader& shader, const float* weighted, const float* difference,
                      size_t n, uint8_t* shades) {
#ifdef ELEV_AVX2_LOOPS
    if (HasAvx2()) {
        // every shade from the same arithmetic, the last ones too: through a group of their
        // own, from entries beyond the row's, which its rows have room for
        const auto shadeRow = HasAvx512() ? ShadeRowOneLightAvx512 : ShadeRowOneLightAvx2;
        const size_t done = shadeRow(shader, weighted, difference, n, shades);
        if (done < n) {
            uint8_t last[kGroup];
            shadeRow(shader, weighted + done, difference + done, kGroup, last);
            std::copy(last, last + (n - done), shades + done);
        }
        return;
    }
#endif
    ShadeRowOneLightAll(shader, weighted, difference, n, shades);
}

ELEV_ROW_LOOP void ShadeRowFourLights(const Shader& shader, const float* weighted,
                                      const float* difference, size_t n, uint8_t* shades) {
    ShadeRow<true>(shader, weighted, difference, n, shades);
}

// The lines of a row from the levels of the rows north of it, through it and south of it,
// and the same for the index lines: a cell is on a line when a level lies above its lowest
// neighbour's and up to its own.
ELEV_ROW_LOOP void ContourRow(const int32_t* __restrict north, const int32_t* __restrict middle,
                              const int32_t* __restrict south, const int32_t* __restrict northIndex,
                              const int32_t* __restrict middleIndex,
                              const int32_t* __restrict southIndex, size_t n,
                              uint8_t* __restrict kinds) {
    for (size_t k = 0; k < n; ++k) {
        const int32_t low =
            std::min(std::min(north[k + 1], south[k + 1]), std::min(middle[k], middle[k + 2]));
        const int32_t lowIndex = std::min(std::min(northIndex[k + 1], southIndex[k + 1]),
                                          std::min(middleIndex[k], middleIndex[k + 2]));
        const int on = middle[k + 1] > low ? 1 : 0;
        const int strong = middleIndex[k + 1] > lowIndex ? 1 : 0;
        kinds[k] = uint8_t(on + (on & strong));
    }
}

// What a row's shades and lines are worked out from: its column sums (with shading on) and
// the levels of it and of the rows north and south of it (with contours on), padded.
struct ReliefRow {
    const float* weighted = nullptr;   // north + 2 middle + south
    const float* difference = nullptr; // north - south
    const int32_t* level[3] = {};      // north, middle, south
    const int32_t* index[3] = {};      // the same for the index lines
};

// The rows ReliefRows works in, kept from one strip to the next by whoever walks the strips
// (on one thread), so that a strip allocates nothing once the first has made room.
struct ReliefRowRoom {
    std::vector<float> heights; // three rows: north, middle, south
    std::vector<float> spare;   // for a row beyond the map's edge
    std::vector<float> sums;    // the column sums: weighted, difference
    std::vector<int32_t> levels; // three rows of levels, then three of index levels
};

// Walks the rows of `part` from north to south and hands each one to `use(y, row)`, west to
// east as the picture runs.
template <typename Use>
void ReliefRows(const CellGrid& grid, const GridBounds& part, const ReliefOptions& options,
                ReliefRowRoom& room, Use use) {
    const size_t n = size_t(part.width());
    // Each row has room for a group of eight read from any of its entries, so that the last
    // cells of a row can be done as a whole group; what a row's entries past its cells hold
    // (left from an earlier strip) is read into no result.
    const size_t padded = n + 2 + kGroup;
    room.heights.resize(options.shade ? 3 * padded : 0);
    room.spare.resize(padded);
    float* north = room.heights.data();
    float* middle = north + (options.shade ? padded : 0);
    float* south = middle + (options.shade ? padded : 0);
    room.sums.resize(options.shade ? 2 * padded : 0);
    float* weighted = room.sums.data();
    float* difference = weighted + (options.shade ? padded : 0);
    std::vector<float>& spare = room.spare;

    const bool lines = options.contours();
    room.levels.resize(lines ? 6 * padded : 0);
    int32_t* const levels = room.levels.data();
    int32_t* level[3] = {levels, levels + padded, levels + 2 * padded};
    int32_t* index[3] = {levels + 3 * padded, levels + 4 * padded, levels + 5 * padded};
    const double step = double(options.contourInterval) * 100.0;
    const LevelSteps steps{1.0 / step, 1.0 / (5 * step)};

    bool rolling = false; // the three height rows hold the rows about y + 1, for reuse
    for (int64_t y = part.maxY; y >= part.minY; --y) {
        ReliefRow row;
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
            ColumnSums(north, middle, south, padded, weighted, difference);
            row.weighted = weighted;
            row.difference = difference;
        }
        if (lines) {
            if (y == part.maxY) {
                LevelRow(grid, y + 1, part, steps, level[0], index[0]);
                LevelRow(grid, y, part, steps, level[1], index[1]);
            } else {
                std::rotate(level, level + 1, level + 3);
                std::rotate(index, index + 1, index + 3);
            }
            LevelRow(grid, y - 1, part, steps, level[2], index[2]);
            std::copy(level, level + 3, row.level);
            std::copy(index, index + 3, row.index);
        }
        use(y, row);
    }
}

// The shades of a row of n cells.
void RowShades(const Shader& shader, const ReliefRow& row, size_t n, uint8_t* shades) {
    if (shader.multidirectional)
        ShadeRowFourLights(shader, row.weighted, row.difference, n, shades);
    else
        ShadeRowOneLight(shader, row.weighted, row.difference, n, shades);
}

// The lines of a row of n cells, as ContourLine values.
void RowLines(const ReliefRow& row, size_t n, uint8_t* kinds);

#ifdef ELEV_AVX2_LOOPS
// Masks of the cells of entries k .. k + 7 of a row that are on a line, and of those on an
// index line, as ContourRow works them out.
struct EightLines {
    __m256i on, index;
};

[[gnu::target("avx2")]] inline __m256i At(const int32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

[[gnu::target("avx2")]] inline __m256i LowestNeighbour(const int32_t* const (&level)[3], size_t k) {
    return _mm256_min_epi32(_mm256_min_epi32(At(level[0] + k + 1), At(level[2] + k + 1)),
                            _mm256_min_epi32(At(level[1] + k), At(level[1] + k + 2)));
}

[[gnu::target("avx2")]] inline EightLines EightLinesAvx2(const ReliefRow& row, size_t k) {
    const __m256i on = _mm256_cmpgt_epi32(At(row.level[1] + k + 1), LowestNeighbour(row.level, k));
    const __m256i index = _mm256_and_si256(
        on, _mm256_cmpgt_epi32(At(row.index[1] + k + 1), LowestNeighbour(row.index, k)));
    return {on, index};
}

// ScaledPair for eight pairs and their shades.
[[gnu::target("avx2")]] inline __m256i EightScaledPairsAvx2(__m256i pairs, __m256i shades) {
    const __m256i pairMask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i t =
        _mm256_add_epi32(_mm256_mullo_epi32(pairs, shades), _mm256_set1_epi32(0x007F007F));
    const __m256i u = _mm256_add_epi32(_mm256_add_epi32(t, _mm256_set1_epi32(0x00010001)),
                                       _mm256_and_si256(_mm256_srli_epi32(t, 8), pairMask));
    return _mm256_and_si256(_mm256_srli_epi32(u, 8), pairMask);
}

// Shaded(argb, s) for eight pixels and their shades.
[[gnu::target("avx2")]] inline __m256i EightShadedAvx2(__m256i argb, __m256i shades) {
    const __m256i pairMask = _mm256_set1_epi32(0x00FF00FF);
    const __m256i redBlue = EightScaledPairsAvx2(_mm256_and_si256(argb, pairMask), shades);
    const __m256i green = EightScaledPairsAvx2(
        _mm256_and_si256(_mm256_srli_epi32(argb, 8), _mm256_set1_epi32(0xFF)), shades);
    return _mm256_or_si256(_mm256_set1_epi32(int32_t(0xFF000000u)),
                           _mm256_or_si256(redBlue, _mm256_slli_epi32(green, 8)));
}

// Lined(argb, kind) for eight pixels and their lines.
[[gnu::target("avx2")]] inline __m256i EightLinedAvx2(__m256i argb, const EightLines& lines) {
    const __m256i black = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i half = _mm256_or_si256(
        black, _mm256_and_si256(_mm256_srli_epi32(argb, 1), _mm256_set1_epi32(0x007F7F7F)));
    return _mm256_blendv_epi8(_mm256_blendv_epi8(argb, half, lines.on), black, lines.index);
}

// The shades (of the single light) and lines of a row put over its n pixels, eight at a
// time, as long as eight are left; returns how many were done.
// Entry k of the row goes to out[k - first].
template <bool kShade, bool kLines>
[[gnu::target("avx2")]] size_t FinishRowAvx2(const Shader& shader, const ReliefRow& row, size_t n,
                                             uint32_t* __restrict out, size_t first) {
    size_t k = first;
    out -= first;
    for (; k + 8 <= n; k += 8) {
        __m256i argb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(out + k));
        if constexpr (kShade)
            argb = EightShadedAvx2(argb,
                                   EightShadesAvx2(shader, row.weighted + k, row.difference + k));
        if constexpr (kLines)
            argb = EightLinedAvx2(argb, EightLinesAvx2(row, k));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), argb);
    }
    return k;
}

// ContourRow eight cells at a time, as long as eight are left; returns how many were done.
[[gnu::target("avx2")]] size_t ContourRowAvx2(const ReliefRow& row, size_t n,
                                              uint8_t* __restrict kinds) {
    size_t k = 0;
    for (; k + 8 <= n; k += 8) {
        const EightLines lines = EightLinesAvx2(row, k);
        // on is -1 where on a line, index -1 where on an index line
        const __m256i kind =
            _mm256_sub_epi32(_mm256_setzero_si256(), _mm256_add_epi32(lines.on, lines.index));
        const __m128i words =
            _mm_packs_epi32(_mm256_castsi256_si128(kind), _mm256_extracti128_si256(kind, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(kinds + k), _mm_packus_epi16(words, words));
    }
    return k;
}
#endif

#ifdef ELEV_AVX2_LOOPS
[[gnu::target("avx512f")]] inline __m512i At16(const int32_t* p) {
    return _mm512_loadu_si512(p);
}

[[gnu::target("avx512f")]] inline __m512i LowestNeighbour16(const int32_t* const (&level)[3],
                                                            size_t k) {
    return _mm512_min_epi32(_mm512_min_epi32(At16(level[0] + k + 1), At16(level[2] + k + 1)),
                            _mm512_min_epi32(At16(level[1] + k), At16(level[1] + k + 2)));
}

[[gnu::target("avx512f")]] inline __m512i SixteenScaledPairsAvx512(__m512i pairs, __m512i shades) {
    const __m512i pairMask = _mm512_set1_epi32(0x00FF00FF);
    const __m512i t =
        _mm512_add_epi32(_mm512_mullo_epi32(pairs, shades), _mm512_set1_epi32(0x007F007F));
    const __m512i u = _mm512_add_epi32(_mm512_add_epi32(t, _mm512_set1_epi32(0x00010001)),
                                       _mm512_and_si512(_mm512_srli_epi32(t, 8), pairMask));
    return _mm512_and_si512(_mm512_srli_epi32(u, 8), pairMask);
}

// FinishRowAvx2 sixteen pixels at a time.
template <bool kShade, bool kLines>
[[gnu::target("avx512f")]] size_t FinishRowAvx512(const Shader& shader, const ReliefRow& row,
                                                  size_t n, uint32_t* __restrict out,
                                                  size_t first) {
    const __m512i black = _mm512_set1_epi32(int32_t(0xFF000000u));
    size_t k = first;
    out -= first;
    for (; k + 16 <= n; k += 16) {
        __m512i argb = _mm512_loadu_si512(out + k);
        if constexpr (kShade) {
            const __m512i shades =
                SixteenShadesAvx512(shader, row.weighted + k, row.difference + k);
            const __m512i redBlue = SixteenScaledPairsAvx512(
                _mm512_and_si512(argb, _mm512_set1_epi32(0x00FF00FF)), shades);
            const __m512i green = SixteenScaledPairsAvx512(
                _mm512_and_si512(_mm512_srli_epi32(argb, 8), _mm512_set1_epi32(0xFF)), shades);
            argb = _mm512_or_si512(black, _mm512_or_si512(redBlue, _mm512_slli_epi32(green, 8)));
        }
        if constexpr (kLines) {
            const __mmask16 on = _mm512_cmpgt_epi32_mask(At16(row.level[1] + k + 1),
                                                         LowestNeighbour16(row.level, k));
            const __mmask16 index = _mm512_mask_cmpgt_epi32_mask(on, At16(row.index[1] + k + 1),
                                                                 LowestNeighbour16(row.index, k));
            const __m512i half = _mm512_or_si512(
                black, _mm512_and_si512(_mm512_srli_epi32(argb, 1), _mm512_set1_epi32(0x007F7F7F)));
            argb = _mm512_mask_blend_epi32(index, _mm512_mask_blend_epi32(on, argb, half), black);
        }
        _mm512_storeu_si512(out + k, argb);
    }
    return k;
}
#endif

void RowLines(const ReliefRow& row, size_t n, uint8_t* kinds) {
    size_t k = 0;
#ifdef ELEV_AVX2_LOOPS
    if (HasAvx2())
        k = ContourRowAvx2(row, n, kinds);
#endif
    ContourRow(row.level[0] + k, row.level[1] + k, row.level[2] + k, row.index[0] + k,
               row.index[1] + k, row.index[2] + k, n - k, kinds + k);
}

// Runs strip(columns) for strips of `part` from east to west, each of all its rows and at most
// kStripColumns columns, so that the rows a strip's shades and lines are worked out in stay
// in the processor's nearest caches however wide the part is.
template <typename Strip> void InStrips(const GridBounds& part, const Strip& strip) {
    constexpr int64_t kStripColumns = 1024;
    for (int64_t east = part.maxX; east >= part.minX; east -= kStripColumns) {
        GridBounds columns = part;
        columns.maxX = int32_t(east);
        columns.minX = int32_t(std::max<int64_t>(part.minX, east - kStripColumns + 1));
        strip(columns);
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

ELEV_ROW_LOOP void LinePixels(uint32_t* __restrict out, const uint8_t* __restrict kinds, size_t n) {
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

namespace relief_detail {

std::vector<ReliefKernels> AvailableKernels() {
    std::vector<ReliefKernels> all;
    for (ReliefKernels k : {ReliefKernels::Plain, ReliefKernels::Avx2, ReliefKernels::Avx512})
        if (k <= StrongestKernels())
            all.push_back(k);
    return all;
}

bool UseKernels(ReliefKernels kernels) {
    if (kernels > StrongestKernels())
        return false;
    ChosenKernels().store(kernels, std::memory_order_relaxed);
    return true;
}

const char* KernelsName(ReliefKernels kernels) {
    switch (kernels) {
    case ReliefKernels::Plain:
        return "Plain";
    case ReliefKernels::Avx2:
        return "Avx2";
    case ReliefKernels::Avx512:
        return "Avx512";
    }
    return "?";
}

} // namespace relief_detail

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
    const Shader shader(shadeOnly);
    uint8_t s = 0;
    ReliefRowRoom room;
    ReliefRows(grid, GridBounds{x, x, y, y}, shadeOnly, room,
               [&](int64_t, const ReliefRow& row) { RowShades(shader, row, 1, &s); });
    return s;
}

ContourLine ContourAt(const CellGrid& grid, int32_t x, int32_t y, int32_t interval) {
    ReliefOptions linesOnly;
    linesOnly.contourInterval = interval;
    uint8_t line = 0;
    ReliefRowRoom room;
    ReliefRows(grid, GridBounds{x, x, y, y}, linesOnly, room,
               [&](int64_t, const ReliefRow& row) { RowLines(row, 1, &line); });
    return ContourLine(line);
}

namespace {

// The shades and lines of the n pixels of a row put over them.
void FinishRow(const Shader& shader, const ReliefOptions& options, const ReliefRow& row, size_t n,
               uint32_t* out, std::vector<uint8_t>& shades, std::vector<uint8_t>& kinds) {
#ifdef ELEV_AVX2_LOOPS
    if (HasAvx2() && !(options.shade && options.multidirectional)) {
        const bool wide = HasAvx512();
        const auto finish =
            options.shade && options.contours()
                ? (wide ? FinishRowAvx512<true, true> : FinishRowAvx2<true, true>)
            : options.shade ? (wide ? FinishRowAvx512<true, false> : FinishRowAvx2<true, false>)
                            : (wide ? FinishRowAvx512<false, true> : FinishRowAvx2<false, true>);
        const size_t done = finish(shader, row, n, out, 0);
        if (done < n) {
            // the last cells through a group of their own; the row's entries beyond are read
            // but their results left
            uint32_t last[kGroup] = {};
            std::copy(out + done, out + n, last);
            finish(shader, row, done + kGroup, last, done);
            std::copy(last, last + (n - done), out + done);
        }
        return;
    }
#endif
    shades.resize(n);
    kinds.resize(n);
    if (options.shade)
        RowShades(shader, row, n, shades.data());
    if (options.contours())
        RowLines(row, n, kinds.data());
    if (options.shade && options.contours())
        ShadeAndLinePixels(out, shades.data(), kinds.data(), n);
    else if (options.shade)
        ShadePixels(out, shades.data(), n);
    else
        LinePixels(out, kinds.data(), n);
}

} // namespace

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
    const Shader shader(options);
    std::vector<uint8_t> shades, kinds;
    ReliefRowRoom room;
    // Rows are coloured a few at a time, ahead of their shades and lines.
    constexpr int64_t kRowsColouredAtOnce = 8;
    InStrips(*clipped, [&](const GridBounds& strip) {
        const size_t n = size_t(strip.width());
        const ptrdiff_t left = grid.maxX() - strip.maxX;
        int64_t colouredDownTo = int64_t(strip.maxY) + 1;
        ReliefRows(grid, strip, options, room, [&](int64_t y, const ReliefRow& row) {
            if (colourRow && y < colouredDownTo) {
                GridBounds colouring = strip;
                colouring.maxY = int32_t(y);
                colouring.minY =
                    int32_t(std::max<int64_t>(strip.minY, y - kRowsColouredAtOnce + 1));
                colourRow(colouring);
                colouredDownTo = colouring.minY;
            }
            uint32_t* out = pixels + ptrdiff_t(grid.maxY() - y) * stride + left;
            FinishRow(shader, options, row, n, out, shades, kinds);
        });
    });
}

void ReliefGrey(const CellGrid& grid, const GridBounds& part, const ReliefOptions& options,
                uint8_t* grey, ptrdiff_t stride) {
    if (grid.empty())
        return;
    const std::optional<GridBounds> clipped = Overlap(part, grid.bounds());
    if (!clipped)
        return;
    const Shader shader(options);
    constexpr int64_t kReliefCost = 4; // a shade and a line cost about four plain colourings
    InRowBands(*clipped, RowBandsFor(*clipped, kReliefCost), [&](const GridBounds& band) {
        std::vector<uint8_t> shades, kinds;
        ReliefRowRoom room;
        InStrips(band, [&](const GridBounds& strip) {
            const size_t n = size_t(strip.width());
            const ptrdiff_t left = grid.maxX() - strip.maxX;
            shades.resize(n);
            kinds.resize(n);
            ReliefRows(grid, strip, options, room, [&](int64_t y, const ReliefRow& row) {
                if (options.shade)
                    RowShades(shader, row, n, shades.data());
                if (options.contours())
                    RowLines(row, n, kinds.data());
                GreyPixels(grey + ptrdiff_t(grid.maxY() - y) * stride + left,
                           options.shade ? shades.data() : nullptr,
                           options.contours() ? kinds.data() : nullptr, n);
            });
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
