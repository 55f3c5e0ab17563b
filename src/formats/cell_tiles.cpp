#include "formats/cell_tiles.h"

#include "formats/elevdump_block_cells.h"
#include "model/split_work.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>

namespace elev {

namespace {

// Tiles come from pieces of fresh memory, one huge page each (one fault instead of 512 while
// the tiles are written, and far fewer pages to give back), that are given back whole once
// their tiles are moved; each share of the tiles takes room for a few at a time.
constexpr size_t kChunkBytes = kHugePageBytes;
constexpr size_t kTilesPerChunk = kChunkBytes / sizeof(CellTiles::Tile);
constexpr size_t kTilesPerTake = 4;

uint64_t KeyOf(int64_t tx, int64_t ty) {
    return (uint64_t(uint32_t(tx)) << 32) | uint64_t(uint32_t(ty));
}

uint64_t Mix(uint64_t k) {
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdull;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ull;
    k ^= k >> 33;
    return k;
}

} // namespace

// A share of the tiles, by the hash of their place: a table of them, open addressing.
struct CellTiles::Shard {
    struct Slot {
        uint64_t key = 0;
        Tile* tile = nullptr;
    };
    std::mutex lock; // held only for a search of the table

    std::vector<Slot> slots;
    size_t used = 0;
    Tile* room = nullptr; // room for tiles taken and not yet used
    size_t roomLeft = 0;

    void release() {
        slots.clear();
        slots.shrink_to_fit();
        used = 0;
        room = nullptr;
        roomLeft = 0;
    }

    void grow() {
        std::vector<Slot> bigger(std::max<size_t>(16, slots.size() * 2));
        const size_t mask = bigger.size() - 1;
        for (const Slot& s : slots) {
            if (s.tile == nullptr)
                continue;
            size_t i = Mix(s.key) & mask;
            while (bigger[i].tile != nullptr)
                i = (i + 1) & mask;
            bigger[i] = s;
        }
        slots.swap(bigger);
    }

    Tile& find(CellTiles& owner, uint64_t key, uint64_t hash, int64_t tx, int64_t ty) {
        std::unique_lock<std::mutex> hold(lock);
        while (roomLeft == 0) {
            // Room is taken without the lock, so that the others wait for no fresh memory.
            hold.unlock();
            Tile* const taken = owner.takeRoom(kTilesPerTake);
            hold.lock();
            if (roomLeft == 0) {
                room = taken;
                roomLeft = kTilesPerTake;
            }
        }
        if ((used + 1) * 2 > slots.size())
            grow();
        const size_t mask = slots.size() - 1;
        size_t i = hash & mask;
        while (slots[i].tile != nullptr) {
            if (slots[i].key == key)
                return *slots[i].tile;
            i = (i + 1) & mask;
        }
        Tile* t = room++;
        --roomLeft;
        t->tx = tx;
        t->ty = ty;
        t->used = 1;
        slots[i] = Slot{key, t};
        ++used;
        return *t;
    }
};

CellTiles::Tile* CellTiles::takeRoom(size_t tileCount) {
    std::lock_guard<std::mutex> hold(chunkLock_);
    if (chunks_.empty() || inLastChunk_ + tileCount > kTilesPerChunk) {
        chunks_.emplace_back(kChunkBytes); // fresh pages read as zero cells
        inLastChunk_ = 0;
    }
    Tile* room = reinterpret_cast<Tile*>(chunks_.back().data()) + inLastChunk_;
    inLastChunk_ += tileCount;
    return room;
}

CellTiles::CellTiles() {
    for (auto& s : shards_)
        s = std::make_unique<Shard>();
}

CellTiles::~CellTiles() {
    clear();
}

CellTiles::Tile& CellTiles::tileOf(int64_t x, int64_t y) {
    const int64_t tx = x >> kShift, ty = y >> kShift;
    const uint64_t key = KeyOf(tx, ty);
    const uint64_t hash = Mix(key);
    // The low bits place the tile in its shard's table, the high ones choose the shard.
    return shards_[(hash >> 56) % kShards]->find(*this, key, hash, tx, ty);
}

namespace {

// Calls piece(row, cells, x, y) for each run of a row of the w x h rectangle with its
// south-east corner at (x0, y0) that one tile holds: `row` points at the first of its `cells`
// cells in that tile, (x, y) is that first cell. Tile by tile, south to north in each.
template <typename Piece>
void EachTileRun(CellTiles& tiles, int64_t x0, int64_t y0, int64_t w, int64_t h,
                 const Piece& piece) {
    constexpr int kShift = CellTiles::kShift;
    constexpr int64_t kSide = CellTiles::kSide;
    const int64_t x1 = x0 + w - 1, y1 = y0 + h - 1;
    for (int64_t ty = y0 >> kShift; ty <= y1 >> kShift; ++ty) {
        const int64_t ylo = std::max(y0, ty << kShift), yhi = std::min(y1, (ty << kShift) + kSide - 1);
        for (int64_t tx = x0 >> kShift; tx <= x1 >> kShift; ++tx) {
            const int64_t xlo = std::max(x0, tx << kShift);
            const int64_t xhi = std::min(x1, (tx << kShift) + kSide - 1);
            CellTiles::Tile& t = tiles.tileOf(xlo, ylo);
            const size_t n = size_t(xhi - xlo + 1);
            for (int64_t y = ylo; y <= yhi; ++y)
                piece(t.cells + ((y - (ty << kShift)) << kShift) + (xlo - (tx << kShift)), n, xlo,
                      y);
        }
    }
}

} // namespace

void CellTiles::writeBlock(int64_t x0, int64_t y0, int64_t side, bool codesPerCell, uint8_t code,
                           const uint8_t* codes, bool heightsPerCell, int32_t height,
                           const int32_t* heights) {
    EachTileRun(*this, x0, y0, side, side, [&](Cell* row, size_t n, int64_t x, int64_t y) {
        const size_t from = size_t((y - y0) * side + (x - x0));
        elevdump_lines::WriteRowCells(row, n, codesPerCell, code,
                                      codesPerCell ? codes + from : nullptr, heightsPerCell,
                                      height, heightsPerCell ? heights + from : nullptr);
    });
}

void CellTiles::fillBlock(int64_t x0, int64_t y0, int64_t side, Cell c) {
    EachTileRun(*this, x0, y0, side, side,
                [&](Cell* row, size_t n, int64_t, int64_t) { std::fill(row, row + n, c); });
}

void CellTiles::writeRows(const CellRows& rows, int64_t maxY, unsigned threads) {
    const int64_t bands = (maxY - rows.minY + kSide) / kSide;
    if (bands <= 0)
        return;
    // A band of kSide rows a time: bands meet no tile in common but at their edges' tiles.
    RunOnThreads(size_t(bands), threads, [&](size_t b, unsigned) {
        const int64_t y0 = rows.minY + int64_t(b) * kSide;
        const int64_t h = std::min(kSide, maxY - y0 + 1);
        EachTileRun(*this, rows.minX, y0, rows.width, h,
                    [&](Cell* row, size_t n, int64_t x, int64_t y) {
                        std::copy(rows.at(x, y), rows.at(x, y) + n, row);
                    });
    });
}

void CellTiles::moveInto(CellGrid& grid, unsigned threads) {
    for (auto& s : shards_) // the tables are not needed to find the tiles
        s->release();
    const int64_t minX = grid.minX(), maxX = grid.maxX(), minY = grid.minY(), maxY = grid.maxY();
    RunOnThreads(chunks_.size(), threads, [&](size_t i, unsigned) {
        const Tile* const chunk = reinterpret_cast<const Tile*>(chunks_[i].data());
        for (size_t k = 0; k < kTilesPerChunk; ++k) {
            const Tile& t = chunk[k];
            if (t.used == 0)
                continue;
            const int64_t bx = t.tx << kShift, by = t.ty << kShift;
            const int64_t xlo = std::max(minX, bx), xhi = std::min(maxX, bx + kSide - 1);
            const int64_t ylo = std::max(minY, by), yhi = std::min(maxY, by + kSide - 1);
            for (int64_t y = ylo; y <= yhi && xlo <= xhi; ++y) {
                const Cell* from = t.cells + ((y - by) << kShift) + (xlo - bx);
                std::copy(from, from + (xhi - xlo + 1), grid.row(int32_t(y)) + (xlo - minX));
            }
        }
        chunks_[i] = MappedPages();
    });
    clear();
}

void CellTiles::clear() {
    for (auto& s : shards_)
        s->release();
    chunks_.clear();
    inLastChunk_ = 0;
}

size_t CellTiles::tileCount() const {
    size_t n = 0;
    for (const auto& s : shards_)
        n += s->used;
    return n;
}

} // namespace elev
