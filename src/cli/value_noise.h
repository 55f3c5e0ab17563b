#pragma once

#include <cstdint>

namespace elev::cli {

// Deterministic noise for the sample-map generator: the same seed and position always give
// the same value, on every run.

// A well-mixed 32-bit hash of a lattice point, a seed and a salt that tells uses apart.
uint32_t LatticeHash(int32_t x, int32_t y, uint32_t seed, uint32_t salt);

// LatticeHash scaled to 0..1.
double LatticeUnit(int32_t x, int32_t y, uint32_t seed, uint32_t salt);

// Value noise: random values at the integer lattice, blended with a smooth fade.
// Range -1..1.
double ValueNoise(double x, double y, uint32_t seed, uint32_t salt);

// Several octaves of value noise, each twice as fine and half as strong. Range about -1..1.
double FractalNoise(double x, double y, int octaves, uint32_t seed, uint32_t salt);

// Sharp crests where the noise crosses zero, for craggy mountain tops. Range 0..1.
double RidgedNoise(double x, double y, int octaves, uint32_t seed, uint32_t salt);

} // namespace elev::cli
