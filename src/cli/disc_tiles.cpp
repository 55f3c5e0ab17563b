/*
 * Files disc numbers under square tiles 32 units wide, so that a point lookup returns one
 * ready-made list. Discs have to be added before the lookups that should find them, because near()
 * only reads the stored lists.
 */
#include "cli/disc_tiles.h"

#include <algorithm>
#include <cmath>

namespace elev::cli {

// The extra one gives the far edge a tile: a span of 64 makes 3 columns, and maxX falls in column
// 2.
DiscTiles::DiscTiles(double minX, double minY, double maxX, double maxY)
    : minX_(minX), minY_(minY), columns_(int(std::floor((maxX - minX) / kSide)) + 1),
      rows_(int(std::floor((maxY - minY) / kSide)) + 1),
      tiles_(size_t(columns_) * size_t(rows_)) {}

void DiscTiles::add(double x, double y, double reach) {
    const int index = int(all_.size());
    all_.push_back(index);
    // Every tile that the disc's bounding square overlaps.
    const int c0 = std::max(0, int(std::floor((x - reach - minX_) / kSide)));
    const int c1 = std::min(columns_ - 1, int(std::floor((x + reach - minX_) / kSide)));
    const int r0 = std::max(0, int(std::floor((y - reach - minY_) / kSide)));
    const int r1 = std::min(rows_ - 1, int(std::floor((y + reach - minY_) / kSide)));
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c)
            tiles_[size_t(r) * size_t(columns_) + size_t(c)].push_back(index);
}

const std::vector<int>& DiscTiles::near(double x, double y) const {
    const double c = std::floor((x - minX_) / kSide), r = std::floor((y - minY_) / kSide);
    // Compared as doubles, before the casts to an index, so a far-off point cannot overflow one.
    if (c < 0 || r < 0 || c >= columns_ || r >= rows_)
        return all_;
    return tiles_[size_t(r) * size_t(columns_) + size_t(c)];
}

} // namespace elev::cli
