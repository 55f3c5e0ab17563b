#pragma once

#include <cmath>
#include <cstdint>

namespace elev {

// The one rounding rule of the editor: nearest integer, an exact half going to the even
// neighbour (nearest(0.5) = 0, nearest(1.5) = 2, nearest(-2.5) = -2).
inline double nearest(double x) {
    const double f = std::floor(x);
    const double diff = x - f;
    if (diff < 0.5)
        return f;
    if (diff > 0.5)
        return f + 1.0;
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1.0;
}

inline int64_t nearestInt(double x) {
    return static_cast<int64_t>(nearest(x));
}

// Division rounded towards minus infinity (C++ division truncates towards zero).
constexpr int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

} // namespace elev
