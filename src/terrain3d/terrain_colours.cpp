/*
 * Supplies the 3D view's colours. ColourTable repacks the canvas's table into a fixed number of
 * entries, while ShadedColour scales one colour by the factor Shade derives from a single fixed
 * light. No state is kept between calls.
 */
#include "terrain3d/terrain_colours.h"

#include "render/cell_pixels.h"

#include <algorithm>
#include <cmath>

namespace elev::terrain3d {

std::vector<uint32_t> ColourTable(MapMode mode, int32_t zeroLevel) {
    CellPixels pixels;
    pixels.setColouring(mode, zeroLevel);
    const std::vector<uint32_t>& t = pixels.table(false);
    // Entries beyond the canvas table's end stay opaque black, and a longer table is cut off at
    // 65536 entries.
    std::vector<uint32_t> out(size_t(kColourTableSide) * kColourTableSide, 0xff000000u);
    for (size_t i = 0; i < t.size() && i < out.size(); ++i) {
        const uint32_t p = t[i];
        const uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        // bytes in memory: red, green, blue, alpha
        out[i] = r | (g << 8) | (b << 16) | 0xff000000u;
    }
    return out;
}

Vec3 LightDirection() {
    // x is east, z south in world space
    return Normalised(Vec3{0.45, 0.8, 0.4});
}

double Shade(Vec3 normal) {
    // A surface turned away from the light has a negative dot product, which is held at 0: a
    // channel of 200 then becomes 200 * 0.45 = 90.
    return kAmbient + (1 - kAmbient) * std::max(0.0, Dot(normal, LightDirection()));
}

uint32_t ShadedColour(uint32_t rgb, Vec3 normal) {
    const double s = Shade(normal);
    auto part = [s](uint32_t v) {
        return uint32_t(std::clamp(std::lround(double(v) * s), 0l, 255l));
    };
    return (part((rgb >> 16) & 0xff) << 16) | (part((rgb >> 8) & 0xff) << 8) | part(rgb & 0xff);
}

} // namespace elev::terrain3d
