#pragma once

// Cells gathered before the bounds of their map are known: a map read from a stream is written
// here, 16 x 16 cells to a tile, and moved into its grid at the end.

#include "formats/cell_rows.h"
#include "model/cell_grid.h"
#include "model/mapped_pages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace elev {

class CellTiles {
  public:
    static constexpr int kShift = 4;
    static constexpr int64_t kSide = int64_t(1) << kShift;

    struct Tile {
        int64_t tx = 0, ty = 0; // the tile's south-east cell is (tx * kSide, ty * kSide)
        int64_t used = 0;       // 0 for room that no tile took
        Cell cells[kSide * kSide]; // row by row, south to north, east to west in each row
    };

    CellTiles();
    ~CellTiles();
    CellTiles(const CellTiles&) = delete;
    CellTiles& operator=(const CellTiles&) = delete;

    // The tile that holds cell (x, y), made of zero cells the first time. Any thread may ask.
    // Throws std::bad_alloc when there is no memory for it.
    Tile& tileOf(int64_t x, int64_t y);

    // Writes a block of side x side cells with its south-east corner at (x0, y0), as
    // WriteBlockCells writes it into a grid.
    void writeBlock(int64_t x0, int64_t y0, int64_t side, bool codesPerCell, uint8_t code,
                    const uint8_t* codes, bool heightsPerCell, int32_t height,
                    const int32_t* heights);
    // Every cell of the block becomes c.
    void fillBlock(int64_t x0, int64_t y0, int64_t side, Cell c);
    // Writes every cell of the rows up to maxY, on up to `threads` threads.
    void writeRows(const CellRows& rows, int64_t maxY, unsigned threads);

    // Moves every cell that lies inside the grid's bounds into it, on up to `threads` threads,
    // giving back the memory of the tiles as it goes; the tiles are empty afterwards.
    void moveInto(CellGrid& grid, unsigned threads);
    // Gives back the memory of every tile.
    void clear();

    size_t tileCount() const;

  private:
    struct Shard;
    // Room for tileCount tiles from the pieces of memory that hold them.
    Tile* takeRoom(size_t tileCount);

    static constexpr size_t kShards = 256;
    std::array<std::unique_ptr<Shard>, kShards> shards_;
    std::mutex chunkLock_;
    std::vector<MappedPages> chunks_;
    size_t inLastChunk_ = 0;
};

// One cell of a CellTiles after another, for writes that go cell by cell: the tile of the last
// cell is kept, so that neighbours cost no search.
class TileCursor {
  public:
    explicit TileCursor(CellTiles& tiles) : tiles_(tiles) {}
    Cell& at(int64_t x, int64_t y) {
        const int64_t tx = x >> CellTiles::kShift, ty = y >> CellTiles::kShift;
        if (tile_ == nullptr || tile_->tx != tx || tile_->ty != ty)
            tile_ = &tiles_.tileOf(x, y);
        return tile_->cells[((y - (ty << CellTiles::kShift)) << CellTiles::kShift) +
                            (x - (tx << CellTiles::kShift))];
    }

  private:
    CellTiles& tiles_;
    CellTiles::Tile* tile_ = nullptr;
};

} // namespace elev
