#pragma once

#include "edit/session_change.h"
#include "model/cell_grid.h"
#include "render/cell_colour.h"
#include "terrain3d/height_tiles.h"

#include <optional>
#include <vector>

namespace elev::terrain3d {

// What the 3D view holds of the map apart from the graphics memory: the tile layout, the
// tiles and colour table waiting for their upload, and the tiles' height ranges for the level
// of detail. It follows the editing session's change announcements: changed cells make their
// tiles stale, a changed colouring the colour table, the whole map every tile (unless it is
// a new colouring alone).
class TerrainState {
  public:
    explicit TerrainState(int32_t maxTextureSide) : maxTextureSide_(maxTextureSide) {}

    // The map (or none) and the colouring as they are now; a map of other bounds starts anew.
    // False when the map is too large for the atlas (the layout is then empty).
    bool setMap(const CellGrid* map, MapMode mode, int32_t zeroLevel);
    // An announcement of the session, with the map and colouring after it.
    void apply(const SessionChange& change, const CellGrid* map, MapMode mode, int32_t zeroLevel);

    const std::optional<TileLayout>& layout() const { return layout_; }
    bool tooLarge() const { return tooLarge_; }
    bool layoutChanged() const { return layoutChanged_; }
    void clearLayoutChanged() { layoutChanged_ = false; }
    StaleTiles& staleTiles() { return stale_; }
    const StaleTiles& staleTiles() const { return stale_; }
    bool colourTableStale() const { return colourStale_; }
    void clearColourTableStale() { colourStale_ = false; }
    MapMode mode() const { return mode_; }
    int32_t zeroLevel() const { return zero_; }
    const RangePyramid& ranges() const { return ranges_; }
    // Whether anything waits to be uploaded.
    bool stale() const { return layoutChanged_ || colourStale_ || stale_.any(); }

    // Packs a stale tile of the map for its upload and takes its new height range.
    void packTile(const CellGrid& map, int32_t index, PackedCell* texels);
    // The height range of a tile packed elsewhere (PackTile on another thread).
    void setTileRange(int32_t index, HeightRange r);
    // Brings the ranges of the chunks above the packed tiles up to date.
    void finishPacking() { ranges_.update(); }
    // The height range of the whole map in stored units (after finishPacking).
    HeightRange mapRange() const;

  private:
    int32_t maxTextureSide_;
    std::optional<TileLayout> layout_;
    bool tooLarge_ = false;
    bool layoutChanged_ = false;
    StaleTiles stale_;
    RangePyramid ranges_;
    bool colourStale_ = true;
    MapMode mode_ = MapMode::ColourHeight;
    int32_t zero_ = 0;
};

} // namespace elev::terrain3d
