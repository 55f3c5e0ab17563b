/*
 * Turns the map's cells into texels for the graphics memory, and keeps track of which tiles an
 * edit has touched. A layout gives each tile its place in an atlas; packing a tile writes its
 * texels and returns its height range, in the form the range pyramid takes. The stale list and the
 * pyramid have to be reset to the layout's tile counts before use. Ranges set on tiles reach the
 * higher levels only with an update.
 */
#include "terrain3d/height_tiles.h"

#include "model/page_grid.h"

#include <algorithm>
#include <cmath>

namespace elev::terrain3d {

// The tiles are the map's pages.
static_assert(kTileSide == kPageSide);

std::optional<TileLayout> TileLayout::For(const GridBounds& map, int32_t maxTextureSide) {
    TileLayout l;
    l.map = map;
    const PageGrid pages = PageGrid::Of(map);
    l.tilesX = pages.columns;
    l.tilesY = pages.rows;
    const int64_t maxSide = maxTextureSide / kTileSide;
    const int64_t tiles = int64_t(l.tilesX) * l.tilesY;
    if (maxSide <= 0)
        return std::nullopt;
    // The map's own tiling when it fits; otherwise folded into rows as near to a square as
    // can be.
    int64_t columns = l.tilesX;
    // With 16384 texels a side, 128 tiles fit: a map of 200 x 10 tiles is folded into 45 columns,
    // the root of 2000 rounded up, and 45 rows.
    if (l.tilesX > maxSide || l.tilesY > maxSide)
        columns = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(std::sqrt(double(tiles)))),
                                      1, maxSide);
    const int64_t rows = (tiles + columns - 1) / columns;
    if (rows > maxSide)
        return std::nullopt;
    l.atlasColumns = static_cast<int32_t>(columns);
    l.atlasRows = static_cast<int32_t>(rows);
    return l;
}

GridBounds TileLayout::cellsOf(int32_t tx, int32_t ty) const {
    return PageGrid{map, tilesX, tilesY}.cellsOf(tx, ty);
}

double TileLayout::bytesPerCell() const {
    // Padding counts too: a 64 x 64 map in a single tile takes 16 bytes a cell, not 4.
    return 4.0 * double(atlasWidth()) * double(atlasHeight()) / double(map.cellCount());
}

PackedCell Pack(const Cell& c) {
    PackedCell p;
    const int64_t h = c.height;
    const int64_t held = std::clamp<int64_t>(h, -32768, 32767);
    p.height = static_cast<uint16_t>(held + 32768);
    // The texture has to stay below 256 to keep clear of the two flag bits. A height of 40000 is
    // stored as 65535 with kOutOfRangeBit set.
    p.attributes = static_cast<uint16_t>(c.texture | (c.hole ? kHoleBit : 0u) |
                                         (held != h ? kOutOfRangeBit : 0u));
    return p;
}

HeightRange PackTile(const CellGrid& map, const TileLayout& layout, int32_t index,
                     PackedCell* texels) {
    const GridBounds cells = layout.cellsOf(index);
    const int32_t w = static_cast<int32_t>(cells.width());
    const int32_t h = static_cast<int32_t>(cells.height());
    // The ends start reversed, so that the first cell replaces both.
    uint16_t low = 0xffff, high = 0;
    for (int32_t j = 0; j < kTileSide; ++j) {
        PackedCell* out = texels + ptrdiff_t(j) * kTileSide;
        if (j >= h) {
            std::fill(out, out + kTileSide, PackedCell{});
            continue;
        }
        const Cell* in = map.row(cells.minY + j) + (int64_t(cells.minX) - map.minX());
        for (int32_t i = 0; i < w; ++i) {
            const PackedCell p = Pack(in[i]);
            out[i] = p;
            low = std::min(low, p.height);
            high = std::max(high, p.height);
        }
        // The padding is kept out of the range: a packed 0 reads as height -32768 and would pull
        // the low end down.
        std::fill(out + w, out + kTileSide, PackedCell{});
    }
    return HeightRange{int32_t(low) - 32768, int32_t(high) - 32768};
}

void StaleTiles::reset(int32_t tilesX, int32_t tilesY) {
    tilesX_ = tilesX;
    flags_.assign(size_t(tilesX) * size_t(tilesY), 0);
    list_.clear();
}

void StaleTiles::markCells(const TileLayout& layout, const GridBounds& cells) {
    const auto span = PageGrid{layout.map, layout.tilesX, layout.tilesY}.pagesOf(cells);
    if (!span || flags_.empty())
        return;
    const auto [tx0, tx1, ty0, ty1] = *span;
    for (int32_t ty = ty0; ty <= ty1; ++ty)
        for (int32_t tx = tx0; tx <= tx1; ++tx) {
            const int32_t i = ty * tilesX_ + tx;
            // A flag is set exactly while its index is in list_, so overlapping edits list a tile
            // once.
            if (!flags_[size_t(i)]) {
                flags_[size_t(i)] = 1;
                list_.push_back(i);
            }
        }
}

// The list is emptied first, or tiles already stale would be in it twice.
void StaleTiles::markAll() {
    list_.clear();
    list_.reserve(flags_.size());
    for (size_t i = 0; i < flags_.size(); ++i) {
        flags_[i] = 1;
        list_.push_back(int32_t(i));
    }
}

std::vector<int32_t> StaleTiles::take() {
    std::vector<int32_t> out;
    out.swap(list_);
    std::sort(out.begin(), out.end());
    // Cleared so that a later edit can list the tile again.
    for (int32_t i : out)
        flags_[size_t(i)] = 0;
    return out;
}

void RangePyramid::reset(int32_t tilesX, int32_t tilesY) {
    levels_.clear();
    changed_.clear();
    int32_t w = tilesX, h = tilesY;
    while (true) {
        Level l;
        l.w = w;
        l.h = h;
        l.ranges.assign(size_t(w) * size_t(h), HeightRange{});
        l.present.assign(size_t(w) * size_t(h), 0);
        levels_.push_back(std::move(l));
        if (w <= 1 && h <= 1)
            break;
        // Rounded up so that an odd last column or row keeps a parent: 5 x 3 tiles give 3 x 2,
        // then 2 x 1, then 1 x 1.
        w = (w + 1) / 2;
        h = (h + 1) / 2;
    }
}

void RangePyramid::setTile(int32_t tx, int32_t ty, HeightRange r) {
    Level& l = levels_.front();
    const size_t i = size_t(ty) * size_t(l.w) + size_t(tx);
    l.ranges[i] = r;
    l.present[i] = 1;
    changed_.emplace_back(tx, ty);
}

// Works upwards a level at a time, carrying the changed positions: on 6 x 3 tiles, tile (5, 2)
// leads to (2, 1), (1, 0) and (0, 0). A parent is worked out afresh from its children rather than
// widened, so its range can also shrink, as when a peak is lowered.
void RangePyramid::update() {
    for (size_t k = 1; k < levels_.size(); ++k) {
        const Level& below = levels_[k - 1];
        Level& l = levels_[k];
        std::vector<std::pair<int32_t, int32_t>> next;
        for (auto [x, y] : changed_) {
            const int32_t px = x / 2, py = y / 2;
            const size_t pi = size_t(py) * size_t(l.w) + size_t(px);
            bool present = false;
            HeightRange r{};
            for (int32_t dy = 0; dy < 2; ++dy)
                for (int32_t dx = 0; dx < 2; ++dx) {
                    const int32_t cx = px * 2 + dx, cy = py * 2 + dy;
                    if (cx >= below.w || cy >= below.h)
                        continue;
                    const size_t ci = size_t(cy) * size_t(below.w) + size_t(cx);
                    // Tiles not set yet are left out, as their zero range would otherwise count as
                    // real heights.
                    if (!below.present[ci])
                        continue;
                    const HeightRange c = below.ranges[ci];
                    r = present ? HeightRange{std::min(r.low, c.low), std::max(r.high, c.high)} : c;
                    present = true;
                }
            l.ranges[pi] = r;
            l.present[pi] = present;
            // A cheap check for repeats in a row; the sort and unique below catch the rest, so
            // that a position is carried up once.
            if (next.empty() || next.back() != std::pair{px, py})
                next.emplace_back(px, py);
        }
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        changed_ = std::move(next);
    }
    changed_.clear();
}

// A square with no tile set under it has no range either; BoxOf then falls back to the full span
// of heights.
std::optional<HeightRange> RangePyramid::at(int k, int32_t x, int32_t y) const {
    if (k < 0 || k >= levels())
        return std::nullopt;
    const Level& l = levels_[size_t(k)];
    if (x < 0 || y < 0 || x >= l.w || y >= l.h)
        return std::nullopt;
    const size_t i = size_t(y) * size_t(l.w) + size_t(x);
    if (!l.present[i])
        return std::nullopt;
    return l.ranges[i];
}

} // namespace elev::terrain3d
