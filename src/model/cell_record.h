#pragma once

#include <cstdint>

namespace elev {

// One cell as decoded from a file, with its coordinates (absolute for an elevdump,
// block-relative for a fragment).
struct CellRecord {
    int32_t x = 0;
    int32_t y = 0;
    int32_t height = 0;
    uint8_t texture = 0;
    uint8_t rotation = 0;
    bool hole = false;
};

} // namespace elev
