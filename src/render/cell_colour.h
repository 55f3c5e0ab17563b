#pragma once

#include "model/cell.h"

#include <array>
#include <cstdint>

namespace elev {

enum class MapMode { GrayHeight, ColourHeight, Texture };

// A computed colour; components may come out as 256 (shown as 255) or, for heights below
// -32768, negative (shown as 0).
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb8&, const Rgb8&) = default;
};

extern const std::array<Rgb8, 63> TexturePalette;

// The colour of one cell in the given mode; zeroLevel is in stored height units.
Rgb CellColour(const Cell& cell, MapMode mode, int32_t zeroLevel);

// Limits each component to 0..255.
Rgb8 Clamp(const Rgb& c);

// 0xFFRRGGBB, as a 32-bit image pixel.
uint32_t PackArgb(const Rgb& c);

} // namespace elev
