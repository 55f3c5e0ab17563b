#pragma once

// Small helpers for the file-format tests: texts built from lines, cells, and sample maps.

#include "model/cell_grid.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace elev::testing {

// Lines joined by CR LF with none after the last, as file intake hands texts over.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    bool first = true;
    for (std::string_view l : lines) {
        if (!first)
            text += "\r\n";
        text += l;
        first = false;
    }
    return text;
}

// The header line followed by these lines, each after a CR LF.
inline std::string HeaderThen(std::string_view header, const std::vector<std::string>& lines) {
    std::string text(header);
    for (const std::string& l : lines)
        text += "\r\n" + l;
    return text;
}

// A cell from plain numbers.
inline Cell MakeCell(int32_t height, int texture, int rotation, bool hole = false) {
    Cell c;
    c.height = height;
    c.texture = static_cast<uint8_t>(texture);
    c.rotation = static_cast<uint8_t>(rotation);
    c.hole = hole;
    return c;
}

// A cell that an elevdump carries unchanged: texture 0..63, rotation 0..3, holes with texture
// and rotation 0, and never texture 62 with rotation 3 outside a hole.
inline Cell ElevdumpSafeCell(uint32_t seed) {
    uint32_t s = seed * 2654435761u + 0x9e3779b9u;
    s ^= s >> 15;
    s *= 2246822519u;
    s ^= s >> 13;
    Cell c;
    c.height = static_cast<int32_t>(s % 20001) - 10000;
    if (s % 11 == 0) {
        c.hole = true;
        return c;
    }
    c.texture = static_cast<uint8_t>((s >> 8) % 64);
    c.rotation = static_cast<uint8_t>((s >> 16) % 4);
    if (c.texture == 62 && c.rotation == 3)
        c.texture = 61;
    return c;
}

// A map of these bounds filled with ElevdumpSafeCell values, in runs so that uniform and
// varying blocks both occur.
inline CellGrid SampleMap(const GridBounds& bounds, uint32_t seed = 1) {
    CellGrid map(bounds);
    for (int32_t y = bounds.minY; y <= bounds.maxY; ++y)
        for (int32_t x = bounds.minX; x <= bounds.maxX; ++x) {
            const uint32_t region = static_cast<uint32_t>((x >> 3) * 31 + (y >> 3) * 17) + seed;
            // A quarter of the 8 x 8 regions hold one value throughout.
            const bool uniform = region % 4 == 0;
            map.at(x, y) = ElevdumpSafeCell(
                uniform ? region : region * 4099u + static_cast<uint32_t>(x * 131 + y * 7));
        }
    return map;
}

} // namespace elev::testing
