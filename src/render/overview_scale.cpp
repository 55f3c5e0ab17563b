/*
 * Maps between picture pixels, reduced pixels and window pixels by whole-number arithmetic.
 * ForPicture fixes the two factors, and the other methods only read them. A changed picture
 * rectangle goes through blocksMeeting and then windowRectOf, while picturePixelAt leads back from
 * the window.
 */
#include "render/overview_scale.h"

#include "model/rounding.h"

#include <algorithm>

namespace elev {
namespace {

// Rounds up only for a >= 0 and b > 0.
int64_t CeilDiv(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

} // namespace

OverviewScale OverviewScale::ForPicture(int64_t width, int64_t height, int64_t maxSide) {
    OverviewScale s;
    if (width <= 0 || height <= 0)
        return s;
    s.pictureWidth = width;
    s.pictureHeight = height;
    const int64_t longer = std::max(width, height);
    // With maxSide 1000, a longer side of 2500 gives blocks of 3 and 834 reduced pixels; 300 gives
    // an enlargement of 3. maxSide must be at least 1.
    s.cellsPerPixel = longer > maxSide ? CeilDiv(longer, maxSide) : 1;
    s.pixelsPerCell = longer > maxSide ? 1 : maxSide / longer;
    return s;
}

int64_t OverviewScale::reducedWidth() const {
    return empty() ? 0 : CeilDiv(pictureWidth, cellsPerPixel);
}

int64_t OverviewScale::reducedHeight() const {
    return empty() ? 0 : CeilDiv(pictureHeight, cellsPerPixel);
}

PixelRect OverviewScale::blocksMeeting(const PixelRect& r) const {
    const int64_t left = std::max<int64_t>(r.x, 0), top = std::max<int64_t>(r.y, 0);
    const int64_t right = std::min(r.x + r.w, pictureWidth) - 1;
    const int64_t bottom = std::min(r.y + r.h, pictureHeight) - 1;
    if (r.w <= 0 || r.h <= 0 || left > right || top > bottom)
        return {};
    const int64_t s = cellsPerPixel;
    // Both ends are inclusive: with s = 3, pixels 2 to 3 meet blocks 0 and 1.
    return {left / s, top / s, right / s - left / s + 1, bottom / s - top / s + 1};
}

PixelRect OverviewScale::windowRectOf(const PixelRect& r) const {
    const int64_t m = pixelsPerCell;
    return {r.x * m, r.y * m, r.w * m, r.h * m};
}

PixelPoint OverviewScale::windowPixelOf(PixelPoint p) const {
    return {floorDiv(p.x, cellsPerPixel) * pixelsPerCell,
            floorDiv(p.y, cellsPerPixel) * pixelsPerCell};
}

PixelPoint OverviewScale::picturePixelAt(PixelPoint w) const {
    // An empty window would give clamp an upper bound of -1, below its lower one.
    if (empty())
        return {};
    const int64_t s = cellsPerPixel, m = pixelsPerCell;
    const int64_t wx = std::clamp<int64_t>(w.x, 0, windowWidth() - 1);
    const int64_t wy = std::clamp<int64_t>(w.y, 0, windowHeight() - 1);
    // For width 10 and s = 3, window pixel 3 gives 10, held to 9.
    return {std::min(wx / m * s + s / 2, pictureWidth - 1),
            std::min(wy / m * s + s / 2, pictureHeight - 1)};
}

} // namespace elev
