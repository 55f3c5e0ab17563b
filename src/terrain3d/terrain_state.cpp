/*
 * Records what the 3D view has to upload after the map or its colouring changes. A session change
 * either marks the tiles under its cells or goes through setMap, which keeps or rebuilds the
 * layout. Stale tiles are then packed and their height ranges stored, and finishPacking must run
 * before mapRange is read. The layout, the stale marks and the ranges describe the same tile grid,
 * so they are resized together.
 */
#include "terrain3d/terrain_state.h"

namespace elev::terrain3d {

bool TerrainState::setMap(const CellGrid* map, MapMode mode, int32_t zeroLevel) {
    if (mode != mode_ || zeroLevel != zero_) {
        mode_ = mode;
        zero_ = zeroLevel;
        colourStale_ = true;
    }
    if (!map || map->empty()) {
        // Dropping the map counts as a layout change just when there was one to drop, so repeated
        // calls without a map ask for nothing new.
        if (layout_ || tooLarge_)
            layoutChanged_ = true;
        layout_.reset();
        tooLarge_ = false;
        stale_.reset(0, 0);
        ranges_.reset(0, 0);
        return true;
    }
    if (layout_ && layout_->map == map->bounds()) {
        // The old height ranges stay in place until each tile is packed again.
        stale_.markAll();
        return true;
    }
    layout_ = TileLayout::For(map->bounds(), maxTextureSide_);
    tooLarge_ = !layout_;
    layoutChanged_ = true;
    if (!layout_) {
        stale_.reset(0, 0);
        ranges_.reset(0, 0);
        return false;
    }
    stale_.reset(layout_->tilesX, layout_->tilesY);
    ranges_.reset(layout_->tilesX, layout_->tilesY);
    stale_.markAll();
    return true;
}

void TerrainState::apply(const SessionChange& change, const CellGrid* map, MapMode mode,
                         int32_t zeroLevel) {
    const bool colouring = mode != mode_ || zeroLevel != zero_;
    const bool sameBounds = map && layout_ && layout_->map == map->bounds();
    if (colouring) {
        mode_ = mode;
        zero_ = zeroLevel;
        colourStale_ = true;
    }
    // A new colouring alone keeps every tile; any other whole-map announcement (an undo, a new
    // map of the same bounds) takes them all anew.
    if (change.wholeMap && change.colouringOnly && sameBounds)
        return;
    // This also catches a missing map or layout, so layout_ can be dereferenced below.
    if (change.wholeMap || !sameBounds) {
        setMap(map, mode, zeroLevel);
        return;
    }
    for (const GridBounds& cells : change.mapCells)
        stale_.markCells(*layout_, cells);
}

void TerrainState::packTile(const CellGrid& map, int32_t index, PackedCell* texels) {
    // Needs a layout. Tiles are numbered row by row: with 4 tiles across, index 6 is column 2, row
    // 1.
    const HeightRange r = PackTile(map, *layout_, index, texels);
    ranges_.setTile(index % layout_->tilesX, index / layout_->tilesX, r);
}

void TerrainState::setTileRange(int32_t index, HeightRange r) {
    ranges_.setTile(index % layout_->tilesX, index / layout_->tilesX, r);
}

HeightRange TerrainState::mapRange() const {
    if (ranges_.levels() == 0)
        return {};
    return ranges_.at(ranges_.levels() - 1, 0, 0).value_or(HeightRange{});
}

} // namespace elev::terrain3d
