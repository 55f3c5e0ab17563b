/*
 * Turns the brush and the pointer's cell into the box of a pen's outline.
 */
#include "tools/pen_outline.h"

namespace elev {

std::optional<PenOutline> ShowPenOutline(ToolKind active, const Brush& brush, bool rightDragging,
                                         PointerTarget on, int32_t x, int32_t y) {
    if (!IsPenTool(active) || rightDragging)
        return std::nullopt;
    const int32_t r = brush.radius();
    const int64_t side = 2 * r + 1;
    // Radius 2 at cell (10, 5) gives left 13, top 8 and side 5; x and y are widened first so that
    // adding to a coordinate near the 32-bit limit cannot overflow.
    return PenOutline{
        on, brush.shape == BrushShape::Disc, int64_t(x) + r + 1, int64_t(y) + r + 1, side, side};
}

} // namespace elev
