#pragma once

#include <cstdint>

namespace elev {

// Every height an editing tool writes lies in this range (shown as -327.68 .. 327.67).
inline constexpr int32_t kLowestHeight = -32768;
inline constexpr int32_t kHighestHeight = 32767;

constexpr int32_t LimitHeight(int64_t h) {
    return h > kHighestHeight ? kHighestHeight
                              : (h < kLowestHeight ? kLowestHeight : static_cast<int32_t>(h));
}

} // namespace elev
