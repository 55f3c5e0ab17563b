#include "formats/elevdump_writer.h"

#include "formats/decimal_field.h"
#include "formats/text_kind.h"
#include "model/page.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>
#include <cstring>
#include <vector>

namespace elev {

const char* const kCannotWriteElevdumpMessage =
    "This map is only one cell wide or high; an elevdump can't hold it.";

int AttributeCode(const Cell& cell) {
    return cell.hole ? 254 : 64 * int(cell.rotation) + int(cell.texture);
}

bool CanWriteElevdump(const GridBounds& b) {
    return b.width() >= 2 && b.height() >= 2;
}

namespace {

// The first cells of the blocks along one axis: from the low edge in steps of side while a
// whole block fits, then one more block flush with the high edge if cells are left over.
std::vector<int32_t> BlockStarts(int32_t low, int32_t high, int32_t side, bool& extraAtHighEdge) {
    std::vector<int32_t> starts;
    int64_t s = low;
    for (; s <= int64_t(high) - side + 1; s += side)
        starts.push_back(static_cast<int32_t>(s));
    extraAtHighEdge = starts.empty() || int64_t(starts.back()) + side - 1 < high;
    if (extraAtHighEdge)
        starts.push_back(static_cast<int32_t>(int64_t(high) - side + 1));
    return starts;
}

// Longer than any block line: 7 head fields, 64 attributes and 64 heights, each with its
// blank, and the CR LF.
constexpr size_t kMaxBlockLine = 7 * 12 + 64 * 4 + 64 * 12 + 2;

// Writes the line of the block whose first cell is (x0, y0) at p; returns its end.
char* WriteBlock(const CellGrid& map, int32_t x0, int32_t y0, int32_t side, char* p) {
    const int n = side * side;
    int32_t codes[64];
    int32_t heights[64];
    for (int j = 0; j < side; ++j) {
        const Cell* row = map.row(y0 + j) + (int64_t(x0) - map.minX());
        for (int i = 0; i < side; ++i) {
            codes[i + side * j] = AttributeCode(row[i]);
            heights[i + side * j] = row[i].height;
        }
    }
    bool codesUniform = true;
    bool heightsUniform = true;
    for (int e = 1; e < n; ++e) {
        codesUniform &= codes[e] == codes[0];
        heightsUniform &= heights[e] == heights[0];
    }
    const int countA = codesUniform ? 1 : n;
    const int countH = heightsUniform ? 1 : n;

    const int32_t head[7] = {PageOf(x0), PageOf(y0), OffsetInPage(x0), OffsetInPage(y0), side / 2,
                             countA,     countH};
    for (int32_t v : head) {
        p = decimal::WriteInt(p, v);
        *p++ = ' ';
    }
    for (int e = 0; e < countA; ++e) {
        p = decimal::WriteInt(p, codes[e]);
        *p++ = ' ';
    }
    for (int e = 0; e < countH; ++e) {
        p = decimal::WriteInt(p, heights[e]);
        *p++ = ' ';
    }
    p[-1] = '\r'; // the blank after the last field becomes the line end
    *p++ = '\n';
    return p;
}

// The blocks of a map in the order they are written: from the low corner in whole steps, row by
// row from south to north and within a row from east to west; then the cells those leave on the
// west edge and on the north edge, with blocks flush with those edges (they overlap cells
// already written, with the same values).
class BlockOrder {
  public:
    explicit BlockOrder(const CellGrid& map) {
        const int64_t width = map.width();
        const int64_t height = map.height();
        side_ = (width >= 8 && height >= 8) ? 8
                                            : static_cast<int32_t>(std::min(width, height) & ~int64_t(1));
        bool extraX = false, extraY = false;
        xs_ = BlockStarts(map.minX(), map.maxX(), side_, extraX);
        ys_ = BlockStarts(map.minY(), map.maxY(), side_, extraY);
        wholeXs_ = xs_.size() - (extraX ? 1 : 0);
        wholeYs_ = ys_.size() - (extraY ? 1 : 0);
        edgeX_ = extraX ? wholeYs_ : 0;
        edgeY_ = extraY ? xs_.size() : 0;
    }
    int32_t side() const { return side_; }
    size_t count() const { return wholeXs_ * wholeYs_ + edgeX_ + edgeY_; }
    // The first cell of block i.
    void at(size_t i, int32_t& x0, int32_t& y0) const {
        const size_t whole = wholeXs_ * wholeYs_;
        if (i < whole) {
            x0 = xs_[i % wholeXs_];
            y0 = ys_[i / wholeXs_];
        } else if (i < whole + edgeX_) {
            x0 = xs_.back();
            y0 = ys_[i - whole];
        } else {
            x0 = xs_[i - whole - edgeX_];
            y0 = ys_.back();
        }
    }

  private:
    int32_t side_ = 0;
    std::vector<int32_t> xs_, ys_;
    size_t wholeXs_ = 0, wholeYs_ = 0, edgeX_ = 0, edgeY_ = 0;
};

// Blocks formatted into one piece of the output.
constexpr size_t kBlocksPerPiece = 2048;

class Piece {
  public:
    Piece() : bytes_(new char[kBlocksPerPiece * kMaxBlockLine + kElevdumpHeader.size() + 2]) {}
    // Formats the blocks [first, last) of the order; the first piece starts with the header.
    void format(const CellGrid& map, const BlockOrder& order, size_t first, size_t last) {
        char* p = bytes_.get();
        if (first == 0) {
            std::memcpy(p, kElevdumpHeader.data(), kElevdumpHeader.size());
            p += kElevdumpHeader.size();
            *p++ = '\r';
            *p++ = '\n';
        }
        for (size_t i = first; i < last; ++i) {
            int32_t x0 = 0, y0 = 0;
            order.at(i, x0, y0);
            p = WriteBlock(map, x0, y0, order.side(), p);
        }
        size_ = size_t(p - bytes_.get());
    }
    std::string_view text() const { return {bytes_.get(), size_}; }

  private:
    std::unique_ptr<char[]> bytes_;
    size_t size_ = 0;
};

} // namespace

std::string WriteElevdump(const CellGrid& map) {
    std::string text;
    if (map.empty() || !CanWriteElevdump(map.bounds()))
        return text;
    // About five bytes per cell; a map of rougher blocks regrows once.
    text.reserve(64 + size_t(map.width()) * size_t(map.height()) * 5);
    StreamElevdump(map, 1, [&text](std::string_view piece) {
        text.append(piece);
        return true;
    });
    return text;
}

bool StreamElevdump(const CellGrid& map, unsigned threads,
                    const std::function<bool(std::string_view)>& write) {
    if (map.empty() || !CanWriteElevdump(map.bounds()))
        return true;
    const BlockOrder order(map);
    const size_t blocks = order.count();
    const size_t pieces = (blocks + kBlocksPerPiece - 1) / kBlocksPerPiece;
    auto blocksOf = [&](size_t k, size_t& first, size_t& last) {
        first = k * kBlocksPerPiece;
        last = std::min(blocks, first + kBlocksPerPiece);
    };
    threads = std::min<size_t>(std::max(1u, threads), pieces);
    auto writeHere = [&] {
        Piece piece;
        for (size_t k = 0; k < pieces; ++k) {
            size_t first = 0, last = 0;
            blocksOf(k, first, last);
            piece.format(map, order, first, last);
            if (!write(piece.text()))
                return false;
        }
        return true;
    };
    if (threads <= 1)
        return writeHere();

    // The pieces are formatted by the threads a few ahead of the one being written, each into
    // the slot its number names; a slot is free again once its piece is written.
    const size_t window = size_t(threads) + 2;
    std::vector<Piece> slots;
    try {
        slots.resize(window);
    } catch (const std::bad_alloc&) {
        // No room for a piece per thread: one piece, formatted here, may still fit.
        slots = std::vector<Piece>();
        return writeHere();
    }
    std::vector<char> ready(window, 0);
    std::mutex mutex;
    std::condition_variable pieceReady, slotFree;
    size_t nextToFormat = 0, nextToWrite = 0;
    bool stop = false;
    auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            slotFree.wait(lock, [&] {
                return stop || nextToFormat >= pieces || nextToFormat < nextToWrite + window;
            });
            if (stop || nextToFormat >= pieces)
                return;
            const size_t k = nextToFormat++;
            lock.unlock();
            size_t first = 0, last = 0;
            blocksOf(k, first, last);
            slots[k % window].format(map, order, first, last);
            lock.lock();
            ready[k % window] = 1;
            pieceReady.notify_all();
        }
    };
    std::vector<std::thread> workers;
    try {
        for (unsigned t = 0; t < threads; ++t)
            workers.emplace_back(work);
    } catch (const std::exception&) {
        // Short of threads: those that started do the work, or this one alone.
        if (workers.empty())
            return writeHere();
    }
    bool ok = true;
    for (size_t k = 0; k < pieces && ok; ++k) {
        {
            std::unique_lock lock(mutex);
            pieceReady.wait(lock, [&] { return ready[k % window] != 0; });
        }
        ok = write(slots[k % window].text());
        std::lock_guard lock(mutex);
        ready[k % window] = 0;
        ++nextToWrite;
        stop = !ok;
        slotFree.notify_all();
    }
    for (std::thread& t : workers)
        t.join();
    return ok;
}

} // namespace elev
