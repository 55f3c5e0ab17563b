#pragma once

#include <cstdint>

namespace elev {

// Pages are 128 x 128 cells; page 0 covers -64..63 on each axis.
inline constexpr int32_t kPageSide = 128;

// floor((c + 64) / 128), taken towards minus infinity.
constexpr int32_t PageOf(int32_t c) {
    const int64_t shifted = int64_t(c) + 64;
    return static_cast<int32_t>(shifted >= 0 ? shifted / 128 : -((-shifted + 127) / 128));
}

// Always 0..127.
constexpr int32_t OffsetInPage(int32_t c) {
    return static_cast<int32_t>(int64_t(c) - int64_t(128) * PageOf(c) + 64);
}

// The inverse of PageOf/OffsetInPage, in 64 bits so that callers can check the range.
constexpr int64_t CellOfPage(int64_t page, int64_t offset) {
    return 128 * page - 64 + offset;
}

} // namespace elev
