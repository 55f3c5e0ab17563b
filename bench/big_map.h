#pragma once

// The map the format benchmarks read and write: pages x pages pages (16 x 16 gives 2048 x 2048
// cells), centred on the origin, whose 8 x 8 blocks mix the four elevdump line kinds: uniform,
// heights varying, attributes varying, and both varying, in equal parts.

#include "model/cell_grid.h"

#include <cstdint>
#include <map>

namespace elev::bench {

inline uint32_t Scramble(uint32_t s) {
    s *= 2654435761u;
    s ^= s >> 15;
    s *= 2246822519u;
    s ^= s >> 13;
    return s;
}

inline CellGrid MakeBigMap(int32_t pages = 16) {
    const int32_t half = pages * 64;
    CellGrid map(GridBounds{-half, half - 1, -half, half - 1});
    for (int32_t y = map.minY(); y <= map.maxY(); ++y) {
        Cell* row = map.row(y);
        for (int32_t x = map.minX(); x <= map.maxX(); ++x) {
            const uint32_t block =
                static_cast<uint32_t>(((x >> 3) & 0xffff) * 65537 + ((y >> 3) & 0xffff));
            const uint32_t kind = (Scramble(block) >> 7) % 4;
            const uint32_t cellHash = Scramble(static_cast<uint32_t>(x * 7919 + y * 104729));
            Cell c;
            // One height per block, plus noise when the block's heights vary.
            const int32_t base = 200 + (((x >> 3) * 37 + (y >> 3) * 11) & 1023);
            c.height = (kind & 1) ? base + static_cast<int32_t>(cellHash % 1500) : base;
            const uint32_t code = (kind & 2) ? cellHash >> 20 : Scramble(block) >> 24;
            if (code % 64 == 13) {
                c.hole = true;
            } else {
                c.texture = static_cast<uint8_t>(code % 64);
                c.rotation = static_cast<uint8_t>((code >> 6) % 4);
                if (c.texture == 62 && c.rotation == 3)
                    c.texture = 61;
            }
            row[x - map.minX()] = c;
        }
    }
    return map;
}

// MakeBigMap(pages), made once for each size a benchmark asks for (the 64 x 64-page one holds
// 67 M cells).
inline const CellGrid& BigMapOf(int32_t pages) {
    static std::map<int32_t, CellGrid> maps;
    auto it = maps.find(pages);
    if (it == maps.end())
        it = maps.emplace(pages, MakeBigMap(pages)).first;
    return it->second;
}

} // namespace elev::bench
