/*
 * Works out a change of the map's size without altering the old map. The page buttons move one
 * side of the pending bounds, SizeOkDecision compares them with the current ones, and
 * ChangeMapSize builds a new grid and moves the selection and the paste layer onto it. Sums that
 * could leave the 32-bit range are formed in 64 bits and checked or clamped before narrowing.
 */
#include "model/map_size_change.h"

#include "model/cell_copy.h"

#include <algorithm>
#include <limits>

namespace elev {
namespace {

constexpr int64_t kLowest = std::numeric_limits<int32_t>::min();
constexpr int64_t kHighest = std::numeric_limits<int32_t>::max();

bool ValidGrid(const GridBounds& b) {
    return b.minX <= b.maxX && b.minY <= b.maxY && b.cellCount() <= kMaxGridCells;
}

} // namespace

PageButtonOutcome AddPage(GridBounds& pending, MapSide side) {
    GridBounds next = pending;
    int64_t moved = 0;
    switch (side) {
    case MapSide::North:
        moved = int64_t(pending.maxY) + kPageStep;
        break;
    case MapSide::West:
        moved = int64_t(pending.maxX) + kPageStep;
        break;
    case MapSide::East:
        moved = int64_t(pending.minX) - kPageStep;
        break;
    case MapSide::South:
        moved = int64_t(pending.minY) - kPageStep;
        break;
    }
    // Tested before the cast: a north edge of 2147483600 plus 128 has no 32-bit value.
    if (moved < kLowest || moved > kHighest)
        return PageButtonOutcome::RefusedMaximum;
    const int32_t v = static_cast<int32_t>(moved);
    switch (side) {
    case MapSide::North:
        next.maxY = v;
        break;
    case MapSide::West:
        next.maxX = v;
        break;
    case MapSide::East:
        next.minX = v;
        break;
    case MapSide::South:
        next.minY = v;
        break;
    }
    // The limit is inclusive: 16384 x 16384 cells pass, one more page is refused. pending stays
    // untouched until this check has passed.
    if (next.cellCount() > kMaxGridCells)
        return PageButtonOutcome::RefusedMaximum;
    pending = next;
    return PageButtonOutcome::Changed;
}

PageButtonOutcome RemovePage(GridBounds& pending, MapSide side) {
    const bool alongY = side == MapSide::North || side == MapSide::South;
    const int64_t extent = alongY ? pending.height() : pending.width();
    // At least one cell must remain: 129 cells may shrink to 1, 128 may not. The moved edge
    // therefore cannot cross the opposite one or overflow.
    if (extent <= kPageStep)
        return PageButtonOutcome::RefusedMinimum;
    switch (side) {
    case MapSide::North:
        pending.maxY -= kPageStep;
        break;
    case MapSide::West:
        pending.maxX -= kPageStep;
        break;
    case MapSide::East:
        pending.minX += kPageStep;
        break;
    case MapSide::South:
        pending.minY += kPageStep;
        break;
    }
    return PageButtonOutcome::Changed;
}

std::string SizeBoxText(MapSide side, const GridBounds& b) {
    switch (side) {
    case MapSide::North:
        return "N " + std::to_string(b.maxY);
    case MapSide::West:
        return "W " + std::to_string(b.maxX);
    case MapSide::East:
        return "E " + std::to_string(b.minX);
    case MapSide::South:
        return "S " + std::to_string(b.minY);
    }
    return {};
}

SizeOkStep SizeOkDecision(const GridBounds& current, const GridBounds& pending) {
    if (current == pending)
        return SizeOkStep::CloseAsCancel;
    // One side moving inwards is enough to ask, even when other sides grow.
    if (pending.maxY < current.maxY || pending.maxX < current.maxX || pending.minY > current.minY ||
        pending.minX > current.minX)
        return SizeOkStep::AskShrinkQuestion;
    return SizeOkStep::Apply;
}

std::optional<CellGrid> ResizedMap(const CellGrid& map, const GridBounds& newBounds) {
    if (!ValidGrid(newBounds))
        return std::nullopt;
    CellGrid resized(newBounds);
    if (!map.empty())
        CopyOverlap(map, resized);
    return resized;
}

// The order of the steps matters, as later ones correct earlier ones. On a map of 0..127, a
// selection of 200..300 becomes 126..127 and one of -50..-10 becomes 0..1. A single cell on the
// edge is widened too: 127..127 becomes 126..127.
GridBounds PullSelectionOntoMap(GridBounds selection, const GridBounds& map) {
    int64_t minX = selection.minX, maxX = selection.maxX;
    int64_t minY = selection.minY, maxY = selection.maxY;
    if (maxX > map.maxX)
        maxX = map.maxX;
    if (maxY > map.maxY)
        maxY = map.maxY;
    if (minX >= map.maxX)
        minX = int64_t(map.maxX) - 1;
    if (minY >= map.maxY)
        minY = int64_t(map.maxY) - 1;
    if (maxX <= map.minX)
        maxX = int64_t(map.minX) + 1;
    if (maxY <= map.minY)
        maxY = int64_t(map.minY) + 1;
    if (minX < map.minX)
        minX = map.minX;
    if (minY < map.minY)
        minY = map.minY;
    // On a map one cell wide (or high) the rules above push the far edge one cell past the
    // map; hold it on the map so that the rectangle tools never address a missing cell.
    maxX = std::min<int64_t>(maxX, map.maxX);
    maxY = std::min<int64_t>(maxY, map.maxY);
    return GridBounds{Saturate32(minX), Saturate32(maxX), Saturate32(minY), Saturate32(maxY)};
}

// left is one past the layer's last column, so left = minX + 1 puts that column on minX. Over
// 0..127, a layer 10 wide at left 200 starts at 190; left becomes 137 and it covers 127..136.
LayerPlace PullLayerOntoMap(LayerPlace layer, const GridBounds& map) {
    if (layer.left <= map.minX)
        layer.left = int64_t(map.minX) + 1;
    if (layer.top <= map.minY)
        layer.top = int64_t(map.minY) + 1;
    if (layer.left - layer.width > map.maxX)
        layer.left = int64_t(map.maxX) + layer.width;
    if (layer.top - layer.height > map.maxY)
        layer.top = int64_t(map.maxY) + layer.height;
    return layer;
}

std::optional<SizeChange> ChangeMapSize(const CellGrid& map, const GridBounds& newBounds,
                                        const GridBounds& selection, const LayerPlace& layer) {
    // Resizing goes first because it also validates newBounds, and both pulls need min not above
    // max.
    std::optional<CellGrid> resized = ResizedMap(map, newBounds);
    if (!resized)
        return std::nullopt;
    return SizeChange{std::move(*resized), PullSelectionOntoMap(selection, newBounds),
                      PullLayerOntoMap(layer, newBounds)};
}

} // namespace elev
