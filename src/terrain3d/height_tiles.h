#pragma once

#include "model/cell_grid.h"
#include "model/grid_bounds.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace elev::terrain3d {

// The map's cells cut into square tiles of kTileSide, counted from the map's south-east corner
// (MinX, MinY), so that a map made of whole pages has one tile per page. Each tile is one
// region of a texture atlas in the graphics memory; the atlas holds the tiles in rows of
// atlasColumns: the map's own rows of tiles when they fit in the largest texture, else rows
// as near to a square as it allows.
inline constexpr int32_t kTileSide = 128;
inline constexpr int64_t kTileCells = int64_t(kTileSide) * kTileSide;

struct TileLayout {
    GridBounds map{};
    int32_t tilesX = 0;
    int32_t tilesY = 0;
    int32_t atlasColumns = 0;
    int32_t atlasRows = 0;

    // Nothing when the atlas would not fit in a square texture of maxTextureSide texels.
    static std::optional<TileLayout> For(const GridBounds& map, int32_t maxTextureSide);

    int32_t tileCount() const { return tilesX * tilesY; }
    int32_t atlasWidth() const { return atlasColumns * kTileSide; }
    int32_t atlasHeight() const { return atlasRows * kTileSide; }
    // The cells of tile (tx, ty), clipped to the map.
    GridBounds cellsOf(int32_t tx, int32_t ty) const;
    GridBounds cellsOf(int32_t index) const { return cellsOf(index % tilesX, index / tilesX); }
    // The atlas texel of the tile's first cell.
    int32_t atlasX(int32_t index) const { return (index % atlasColumns) * kTileSide; }
    int32_t atlasY(int32_t index) const { return (index / atlasColumns) * kTileSide; }
    // Texels of graphics memory per map cell, at 4 bytes a texel.
    double bytesPerCell() const;
};

// One cell as the shaders read it: two 16-bit channels. The first is the height held to
// -32768..32767 and moved up by 32768; the second the texture, kHoleBit for a hole and
// kOutOfRangeBit for a height that had to be held.
inline constexpr uint32_t kHoleBit = 1u << 8;
inline constexpr uint32_t kOutOfRangeBit = 1u << 9;

struct PackedCell {
    uint16_t height = 0;
    uint16_t attributes = 0;
};
static_assert(sizeof(PackedCell) == 4);

PackedCell Pack(const Cell& c);
// The stored height the geometry uses for a packed one.
inline int32_t HeldHeight(PackedCell p) { return int32_t(p.height) - 32768; }

// The lowest and highest held heights of a tile, in stored units.
struct HeightRange {
    int32_t low = 0;
    int32_t high = 0;
    friend bool operator==(const HeightRange&, const HeightRange&) = default;
};

// Packs the tile's cells into a kTileSide x kTileSide block, row by row from south to north
// and each row from east to west (the texel order of the atlas); the texels beyond the map's
// edge are zero. Returns the tile's height range.
HeightRange PackTile(const CellGrid& map, const TileLayout& layout, int32_t index,
                     PackedCell* texels);

// The tiles that an edit made stale, waiting for their upload.
class StaleTiles {
  public:
    void reset(int32_t tilesX, int32_t tilesY);
    // The tiles that hold any of these cells (clipped to the map).
    void markCells(const TileLayout& layout, const GridBounds& cells);
    void markAll();
    bool any() const { return !list_.empty(); }
    bool all() const { return int64_t(list_.size()) == int64_t(flags_.size()) && any(); }
    size_t count() const { return list_.size(); }
    // The stale tiles' indices in ascending order; none is stale afterwards.
    std::vector<int32_t> take();

  private:
    int32_t tilesX_ = 0;
    std::vector<uint8_t> flags_;
    std::vector<int32_t> list_;
};

// The height ranges of the tiles and of every square of 2^k x 2^k tiles above them, so that a
// chunk of any size finds its range with one look-up, and a changed tile updates one path.
class RangePyramid {
  public:
    void reset(int32_t tilesX, int32_t tilesY);
    void setTile(int32_t tx, int32_t ty, HeightRange r);
    // Levels above the tiles are brought up to date with the tiles set since the last call.
    void update();
    int levels() const { return int(levels_.size()); }
    // The range of square (x, y) at level k (k = 0: the tiles); squares off the map have none.
    std::optional<HeightRange> at(int k, int32_t x, int32_t y) const;

  private:
    struct Level {
        int32_t w = 0, h = 0;
        std::vector<HeightRange> ranges;
        std::vector<uint8_t> present;
    };
    std::vector<Level> levels_;
    std::vector<std::pair<int32_t, int32_t>> changed_;
};

} // namespace elev::terrain3d
