/*
 * Builds repeatable noise in layers: an integer hash gives each lattice point a value, smooth
 * interpolation blends the four corners around a position, and summed octaves add finer detail. No
 * state is kept, so a result depends on the arguments alone.
 */
#include "cli/value_noise.h"

#include <cmath>

namespace elev::cli {

uint32_t LatticeHash(int32_t x, int32_t y, uint32_t seed, uint32_t salt) {
    uint32_t h = seed * 0x9E3779B9u;
    h ^= uint32_t(x) * 0x85EBCA6Bu;
    h = (h << 13) | (h >> 19);
    h ^= uint32_t(y) * 0xC2B2AE35u;
    h ^= salt * 0x27D4EB2Fu;
    // Final avalanche so that neighbouring points are unrelated.
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

double LatticeUnit(int32_t x, int32_t y, uint32_t seed, uint32_t salt) {
    // The divisor is the largest 32-bit value, so both 0.0 and 1.0 can occur.
    return LatticeHash(x, y, seed, salt) / 4294967295.0;
}

namespace {

// The slope is zero at 0 and 1, which hides creases along lattice lines.
double Fade(double t) {
    return t * t * t * (t * (t * 6.0 - 15.0) + 10.0);
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

} // namespace

double ValueNoise(double x, double y, uint32_t seed, uint32_t salt) {
    // Floor, not truncation, keeps negatives continuous: -0.25 lies in square -1 at fraction 0.75.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const int32_t ix = int32_t(fx);
    const int32_t iy = int32_t(fy);
    const double tx = Fade(x - fx);
    const double ty = Fade(y - fy);
    auto corner = [&](int32_t dx, int32_t dy) {
        return LatticeUnit(ix + dx, iy + dy, seed, salt) * 2.0 - 1.0;
    };
    return Lerp(Lerp(corner(0, 0), corner(1, 0), tx), Lerp(corner(0, 1), corner(1, 1), tx), ty);
}

double FractalNoise(double x, double y, int octaves, uint32_t seed, uint32_t salt) {
    double sum = 0.0, amplitude = 1.0, norm = 0.0;
    for (int o = 0; o < octaves; ++o) {
        // Each octave is shifted so that lattice points of different octaves do not line up.
        sum += amplitude * ValueNoise(x + 17.3 * o, y - 11.9 * o, seed, salt + uint32_t(o));
        norm += amplitude;
        amplitude *= 0.5;
        x *= 2.0;
        y *= 2.0;
    }
    // Three octaves give a norm of 1.75; octaves must be at least 1, or norm stays 0.
    return sum / norm;
}

double RidgedNoise(double x, double y, int octaves, uint32_t seed, uint32_t salt) {
    const double n = 1.0 - std::fabs(FractalNoise(x, y, octaves, seed, salt));
    return n * n;
}

} // namespace elev::cli
