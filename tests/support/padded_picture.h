#pragma once

// The padding of an exported picture, made the plain way over a whole picture: the tests'
// reference for the exports, which make their rows padded straight from the map.

#include "formats/heightmap_layout.h"

#include <algorithm>
#include <vector>

namespace elev {

// The picture grown to `to` (at least its own size on both axes) by repeating its last
// column to the right and its last row downwards.
template <typename Sample>
std::vector<Sample> PadSamples(const std::vector<Sample>& samples, int32_t width, int32_t height,
                               const PictureSize& to) {
    std::vector<Sample> out(size_t(to.width) * size_t(to.height));
    for (int32_t r = 0; r < to.height; ++r) {
        const Sample* from = samples.data() + size_t(std::min(r, height - 1)) * size_t(width);
        Sample* row = out.data() + size_t(r) * size_t(to.width);
        std::copy(from, from + width, row);
        std::fill(row + width, row + to.width, from[width - 1]);
    }
    return out;
}

} // namespace elev
