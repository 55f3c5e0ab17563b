/*
 * Keeps a block of cells floating over the map: a copy or a loaded fragment fills the buffer and
 * sets the edges, moves with the right button shift it in whole cells, and the commit writes the
 * overlapping part into the map and ends the layer. Canvas x grows west and y north, so the left
 * and top edges lie one past the last column and row covered. A drag measures from the grab point,
 * so a right-button press has to come before it.
 */
#include "clipboard/paste_layer.h"

#include "clipboard/corner_text.h"
#include "model/map_size_change.h"
#include "model/rounding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace elev {

namespace {

// Pointer coordinates far outside any map are held to a range where the cell arithmetic
// cannot overflow.
constexpr double kCoordLimit = 4.0e15;

int64_t FloorToInt(double v) {
    // Converting a NaN to an integer is undefined and the clamp would not remove it, so it is
    // caught first.
    if (std::isnan(v))
        return 0;
    return static_cast<int64_t>(std::floor(std::clamp(v, -kCoordLimit, kCoordLimit)));
}

int64_t NearestToInt(double v) {
    if (std::isnan(v))
        return 0;
    return static_cast<int64_t>(nearest(std::clamp(v, -kCoordLimit, kCoordLimit)));
}

bool IsZeroBasedBlock(const CellGrid& g) {
    return !g.empty() && g.minX() == 0 && g.minY() == 0;
}

} // namespace

GridBounds PasteLayer::cellsCovered() const {
    // Only for layers that lie near a map, whose coordinates fit 32 bits.
    return {static_cast<int32_t>(left_ - width()), static_cast<int32_t>(left_ - 1),
            static_cast<int32_t>(top_ - height()), static_cast<int32_t>(top_ - 1)};
}

bool PasteLayer::copyFrom(const CellGrid& map, const SelectionRect& sel) {
    // The map is a rectangle, so testing two opposite corners covers the whole selection.
    if (map.empty() || sel.minX > sel.maxX || sel.minY > sel.maxY ||
        !map.contains(sel.minX, sel.minY) || !map.contains(sel.maxX, sel.maxY))
        return false;
    const int32_t w = sel.maxX - sel.minX + 1;
    const int32_t h = sel.maxY - sel.minY + 1;
    // Every element is written below, so a block of the same size is reused as it is: a
    // fresh block of a whole big map costs more in allocation than in copying.
    if (buffer_.bounds() != GridBounds{0, w - 1, 0, h - 1} || buffer_.empty())
        buffer_ = CellGrid::block(w, h);
    for (int32_t j = 0; j < h; ++j)
        std::memcpy(buffer_.row(j), &map.at(sel.minX, sel.minY + j), size_t(w) * sizeof(Cell));
    rotationCount_ = 0;
    left_ = int64_t(sel.maxX) + 1;
    top_ = int64_t(sel.maxY) + 1;
    // The origin equals the starting place, so the shift text begins at zero in both directions.
    origin_ = {left_, top_};
    isFragment_ = false;
    state_ = LayerState::FromCopy;
    saveFragmentEnabled_ = true;
    return true;
}

bool PasteLayer::loadFragment(CellGrid&& block, int64_t left, int64_t top) {
    if (!IsZeroBasedBlock(block))
        return false;
    buffer_ = std::move(block);
    left_ = left;
    top_ = top;
    isFragment_ = true;
    state_ = LayerState::FromFragment;
    return true;
}

bool PasteLayer::takeBlock(CellGrid&& scratch) {
    if (!IsZeroBasedBlock(scratch))
        return false;
    buffer_ = std::move(scratch);
    return true;
}

LayerPress PasteLayer::press(double u, double v, MouseButtons pressed) {
    LayerPress out;
    // Stored ahead of the bounds check, so a right press beside the block still renews the grab
    // point.
    if (pressed.onlyRight())
        grab_ = {NearestToInt(u), NearestToInt(v)};
    const int64_t i = FloorToInt(u), j = FloorToInt(v);
    if (i < 0 || j < 0 || i > u1() || j > u2())
        return out;
    out.overElement = true;
    out.element = {static_cast<int32_t>(i), static_cast<int32_t>(j)};
    out.grabbed = pressed.onlyRight();
    return out;
}

LayerMove PasteLayer::move(double u, double v, MouseButtons held, const GridBounds& map) {
    LayerMove out;
    const int64_t i = FloorToInt(u), j = FloorToInt(v);
    if (i >= 0 && j >= 0 && i <= u1() && j <= u2()) {
        const ElementPos e{static_cast<int32_t>(i), static_cast<int32_t>(j)};
        // Off the block, the last cell is neither compared nor updated, so a drag out there is
        // handled at each event.
        if (e == lastCell_) {
            out.ignored = true;
            return out;
        }
        lastCell_ = e;
        out.overElement = true;
        out.element = e;
    }
    if (held.onlyRight()) {
        out.dragged = true;
        const int64_t oldLeft = left_, oldTop = top_;
        // i is relative to the layer, so the grab point stays fixed during a drag: grabbed at 2
        // and now at 5, the layer goes 3 west, which brings the pointer back over element 2.
        left_ = left_ + i - grab_.x;
        top_ = top_ + j - grab_.y;
        clampOnto(map);
        // Compared after the clamp, so a drag held back at the map's edge reports no change.
        out.positionChanged = left_ != oldLeft || top_ != oldTop;
    }
    return out;
}

void PasteLayer::clampOnto(const GridBounds& map) {
    const LayerPlace held = PullLayerOntoMap({left_, top_, width(), height()}, map);
    left_ = held.left;
    top_ = held.top;
}

void PasteLayer::pullOntoMap(const GridBounds& map) {
    clampOnto(map);
}

void PasteLayer::placeAt(int64_t left, int64_t top) {
    left_ = left;
    top_ = top;
}

std::optional<GridBounds> PasteLayer::commit(CellGrid& map) {
    if (!floating())
        return std::nullopt;
    std::optional<GridBounds> written;
    if (!map.empty()) {
        const int64_t e = left_ - width(), s = top_ - height(); // the cell under element (0, 0)
        // Clips the layer to the map in 64 bits; the results lie inside the map and so fit 32 bits
        // again. With left 3, width 5 and a map starting at 0, e is -2, and cells 0 to 2 take
        // buffer columns 2 to 4.
        const int64_t x0 = std::max<int64_t>(e, map.minX()),
                      x1 = std::min<int64_t>(left_ - 1, map.maxX());
        const int64_t y0 = std::max<int64_t>(s, map.minY()),
                      y1 = std::min<int64_t>(top_ - 1, map.maxY());
        if (x0 <= x1 && y0 <= y1) {
            const size_t n = static_cast<size_t>(x1 - x0 + 1);
            for (int64_t y = y0; y <= y1; ++y)
                std::memcpy(&map.at(int32_t(x0), int32_t(y)),
                            &buffer_.at(int32_t(x0 - e), int32_t(y - s)), n * sizeof(Cell));
            written = GridBounds{int32_t(x0), int32_t(x1), int32_t(y0), int32_t(y1)};
        }
    }
    // The layer ends even when it missed the map and nothing was written.
    mapLoaded();
    return written;
}

// The buffer, edges, origin and fragment flag are kept; the state alone decides whether a layer
// floats.
void PasteLayer::mapLoaded() {
    rotationCount_ = 0;
    state_ = LayerState::NoLayer;
    saveFragmentEnabled_ = false;
}

std::string TextForPaste(const PasteLayer& layer) {
    // Left 10 and width 3 cover columns 9 down to 7, hence the - 1 on the north and west edges
    // alone.
    return CornerText(layer.top() - 1, layer.left() - 1, layer.top() - layer.height(),
                      layer.left() - layer.width());
}

std::string TextForShift(const PasteLayer& layer) {
    // Loading a fragment does not set the origin, which may still belong to an earlier copy.
    if (layer.isFragment())
        return "";
    const int64_t dy = layer.top() - layer.origin().y;
    const int64_t dx = layer.left() - layer.origin().x;
    return (dy >= 0 ? "N " + std::to_string(dy) : "S " + std::to_string(-dy)) +
           (dx >= 0 ? "  W " + std::to_string(dx) : "  E " + std::to_string(-dx));
}

std::pair<double, double> LayerPointOfPixel(const PasteLayer& layer, double px, double py,
                                            int zoom) {
    // Pixels count right and down but layer coordinates grow left and up, hence the subtraction.
    // At width 4 and zoom 8, pixel 0 gives 3.9375, which is in element 3. The zoom must not be 0.
    return {double(layer.width()) - (px + 0.5) / zoom, double(layer.height()) - (py + 0.5) / zoom};
}

CanvasPoint PlaceFragment(double viewportWidth, double viewportHeight, double canvasLeft,
                          double canvasTop, int zoom, const GridBounds& map, int64_t blockWidth,
                          int64_t blockHeight) {
    // Puts the layer's north-west corner near the viewport's centre: with maxX 99, a viewport 800
    // wide, canvasLeft 0 and zoom 8, left is 99 - 50 = 49.
    int64_t left = FloorToInt(map.maxX - (viewportWidth / 2 - canvasLeft) / zoom);
    int64_t top = FloorToInt(map.maxY - (viewportHeight / 2 - canvasTop) / zoom);
    if (left >= map.maxX)
        left = map.maxX;
    // Runs after the maxX limit and overrides it: a block 200 wide on columns 0 to 99 gets left
    // 201 and hangs over the west edge.
    if (left - blockWidth <= map.minX)
        left = int64_t(map.minX) + 1 + blockWidth;
    if (top >= map.maxY)
        top = map.maxY;
    if (top - blockHeight <= map.minY)
        top = int64_t(map.minY) + 1 + blockHeight;
    // The move's clamps: a no-op except on maps one cell wide or high.
    if (left <= map.minX)
        left = int64_t(map.minX) + 1;
    if (top <= map.minY)
        top = int64_t(map.minY) + 1;
    // On a map with the single column 0, a block 3 wide arrives here with left 4, covering 1 to 3;
    // this brings it to 3, so that it covers column 0.
    if (left - blockWidth > map.maxX)
        left = blockWidth + map.maxX;
    if (top - blockHeight > map.maxY)
        top = blockHeight + map.maxY;
    return {left, top};
}

} // namespace elev
