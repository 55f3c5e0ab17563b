/*
 * Scales heights about a zero level, one cell at a time, and applies that to a rectangle of a
 * grid.
 */
#include "tools/multiplier.h"

#include "model/rounding.h"
#include "tools/height_limits.h"
#include "tools/tool_area.h"

#include <cmath>

namespace elev {

int32_t MultipliedHeight(int32_t h, int32_t zero, float factor) {
    // A NaN would fail both limit comparisons below and reach the integer cast.
    if (!std::isfinite(factor))
        return h;
    // The difference is taken in 64 bits to avoid overflow. Height 300 with zero 100 and factor
    // 0.5 gives 0.5 * 200 + 100 = 200.
    const double scaled =
        static_cast<double>(factor) * static_cast<double>(int64_t(h) - zero) + zero;
    const double rounded = nearest(scaled);
    // Limit in double before converting, so that huge products never reach an integer cast.
    if (rounded >= kHighestHeight)
        return kHighestHeight;
    if (rounded <= kLowestHeight)
        return kLowestHeight;
    return static_cast<int32_t>(rounded);
}

std::optional<GridBounds> MultiplyRectangle(CellGrid& target, const GridBounds& rect, int32_t zero,
                                            float factor) {
    return ChangeCellsInRectangle(target, rect, [zero, factor](Cell& c) {
        c.height = MultipliedHeight(c.height, zero, factor);
    });
}

} // namespace elev
