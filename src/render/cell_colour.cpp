/*
 * Computes a cell's colour from its height, hole flag or texture number and packs it into a 32-bit
 * pixel. CellColour picks the function for the mode. The height colours are built from rounded
 * quotients in int components that may leave 0..255; they are limited later, in Clamp, which
 * PackArgb calls first. No state is kept, so equal inputs give equal colours and results can be
 * stored in tables.
 */
#include "render/cell_colour.h"

#include "model/rounding.h"

#include <algorithm>
#include <cmath>

namespace elev {

namespace {

constexpr int64_t kLowestHeight = -32768;
constexpr int64_t kHighestHeight = 32767;

// nearest() as an int. Every quotient here is finite for heights in the drawn range; the
// guard only keeps a zero level far outside the Map dialog's range from converting an
// infinity or NaN (which would be undefined behaviour).
int nearestToInt(double x) {
    if (std::isnan(x))
        return 0;
    const double r = nearest(x);
    return static_cast<int>(std::clamp(r, -1.0e9, 1.0e9));
}

// Numerator and denominator are integers; the quotient is taken in double precision.
int roundedQuotient(int64_t numerator, int64_t denominator) {
    return nearestToInt(static_cast<double>(numerator) / static_cast<double>(denominator));
}

int grayLevel(int64_t h) {
    // Shifts -32768..32767 to 0..65535 before dividing, so height 0 gives 128 and height 32767
    // gives 255.996, rounded to 256.
    return roundedQuotient(h + 32768, 256);
}

Rgb grayHeightColour(const Cell& cell) {
    const int g = grayLevel(cell.height);
    // Holes keep red and blue full and vary green alone: at height 0, g is 128 and green is 102.
    if (cell.hole)
        return {255, nearestToInt(0.8 * g), 255};
    return {g, g, g};
}

int notBelowZero(int v) {
    return v < 0 ? 0 : v;
}

Rgb colourHeightColour(const Cell& cell, int32_t zeroLevel) {
    const int64_t h = cell.height;
    if (cell.hole) {
        const int k = nearestToInt(0.6 * grayLevel(h) + 0.2);
        return {k, k, k};
    }
    const int64_t z = zeroLevel;
    // Tested before the range check, so a height equal to the zero level is green even outside the
    // drawn range.
    if (h == z)
        return {0, 255, 0};
    if (h > kHighestHeight || h < kLowestHeight)
        return {0, 0, 0};

    // Widths of the four bands above the zero level and the three below it (negative).
    const int64_t u = roundedQuotient(kHighestHeight - z, 4);
    // With z = 0, u is 8192 (from 8191.75) and d is -10923 (from -10922.67). The outermost bands
    // end at the height limits, not at a multiple of the width, and so absorb the rounding.
    const int64_t d = roundedQuotient(kLowestHeight - z, 3);

    // A zero level close to the highest height rounds u to 0, which must not become a divisor
    // below.
    if (u != 0) {
        if (z < h && h < z + u) {
            // f climbs from 0 to 256 across a band: with z = 0, height 4096 gives f = 128 and the
            // colour {128, 223, 0}.
            const int f = roundedQuotient((h - z) * 256, u);
            return {f, nearestToInt(f / 4.0 + 191), 0};
        }
        if (z + u <= h && h < z + 2 * u) {
            const int f = roundedQuotient((h - z - u) * 256, u);
            // f can round up to 256 at the end of the band, which would make green -1: with z = 0,
            // height 16383 does so.
            return {255, notBelowZero(255 - f), 0};
        }
        if (z + 2 * u <= h && h < z + 3 * u) {
            const int f = roundedQuotient((h - z - 2 * u) * 256, u);
            return {255, 0, f};
        }
        if (z + 3 * u <= h && h <= kHighestHeight) {
            const int f = roundedQuotient((h - z - 3 * u) * 256, u);
            return {255, f, 255};
        }
    }
    if (d != 0) {
        if (z + d <= h && h < z) {
            // Both h - z and d are negative here, so f is still positive and grows with depth.
            const int f = roundedQuotient((h - z) * 256, d);
            return {0, nearestToInt(f / 2.0 + 127), f};
        }
        if (z + 2 * d <= h && h < z + d) {
            const int f = roundedQuotient((h - z - d) * 256, d);
            return {0, notBelowZero(255 - f), 255};
        }
        if (kLowestHeight <= h && h < z + 2 * d) {
            // Scaled by 255 instead of 256 so that blue fades out at the bottom: with z = 0,
            // height -32768 gives f = 255 and blue 0.
            const int f = roundedQuotient((h - z - 2 * d) * 255, d);
            return {0, 0, notBelowZero(255 - f)};
        }
    }
    return {0, 0, 0};
}

Rgb textureColour(const Cell& cell) {
    // The palette has 63 entries, so texture numbers from 63 up are drawn black, as holes are.
    if (cell.hole || cell.texture >= TexturePalette.size())
        return {0, 0, 0};
    const Rgb8& p = TexturePalette[cell.texture];
    return {p.r, p.g, p.b};
}

uint8_t clampComponent(int v) {
    return static_cast<uint8_t>(std::clamp(v, 0, 255));
}

} // namespace

// Textures 25 to 30 use 164 where their neighbours use 167.
const std::array<Rgb8, 63> TexturePalette = {{
    {255, 255, 255}, {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},
    {0, 255, 255},   {255, 0, 255},   {255, 84, 84},   {84, 255, 84},   {84, 84, 255},
    {255, 255, 84},  {84, 255, 255},  {255, 84, 255},  {255, 167, 167}, {167, 255, 167},
    {167, 167, 255}, {255, 255, 167}, {167, 255, 255}, {255, 167, 255}, {84, 0, 0},
    {0, 84, 0},      {0, 0, 84},      {84, 84, 0},     {0, 84, 84},     {84, 0, 84},
    {84, 164, 164},  {164, 84, 164},  {164, 164, 84},  {84, 84, 164},   {164, 84, 84},
    {84, 164, 84},   {167, 0, 0},     {0, 167, 0},     {0, 0, 167},     {167, 167, 0},
    {0, 167, 167},   {167, 0, 167},   {0, 84, 167},    {167, 84, 0},    {84, 167, 0},
    {0, 167, 84},    {167, 0, 84},    {84, 0, 167},    {255, 84, 167},  {167, 84, 255},
    {84, 167, 255},  {255, 167, 84},  {167, 255, 84},  {84, 255, 167},  {0, 255, 167},
    {167, 255, 0},   {255, 167, 0},   {0, 167, 255},   {167, 0, 255},   {255, 0, 167},
    {0, 84, 255},    {255, 84, 0},    {84, 255, 0},    {0, 255, 84},    {255, 0, 84},
    {84, 0, 255},    {84, 84, 84},    {191, 191, 191},
}};

Rgb CellColour(const Cell& cell, MapMode mode, int32_t zeroLevel) {
    switch (mode) {
    case MapMode::GrayHeight:
        return grayHeightColour(cell);
    case MapMode::ColourHeight:
        return colourHeightColour(cell, zeroLevel);
    case MapMode::Texture:
        return textureColour(cell);
    }
    return {0, 0, 0};
}

Rgb8 Clamp(const Rgb& c) {
    return {clampComponent(c.r), clampComponent(c.g), clampComponent(c.b)};
}

uint32_t PackArgb(const Rgb& c) {
    const Rgb8 k = Clamp(c);
    // Limiting comes first because a component of 256 would spill into the next channel's bits
    // once shifted.
    return 0xFF000000u | (uint32_t(k.r) << 16) | (uint32_t(k.g) << 8) | uint32_t(k.b);
}

} // namespace elev
