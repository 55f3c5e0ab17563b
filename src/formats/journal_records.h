#pragma once

// The layout of the recovery journal's records, shared by its writing and its replay: the
// signature, the record types, and the encoding of their fields.

#include "formats/recovery_journal.h"
#include "model/cell_grid.h"
#include "model/grid_bounds.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace elev::journal {

static_assert(std::endian::native == std::endian::little,
              "journal records are written in the machine's own little-endian order");

constexpr char kSignature[8] = {'E', 'L', 'E', 'V', 'J', 'R', 'N', '1'};
constexpr uint32_t kBaseRecord = 1;
constexpr uint32_t kPagesRecord = 2;
constexpr uint32_t kSnapshotRecord = 3;
constexpr size_t kHeaderBytes = 4 + 8;
constexpr size_t kBoundsBytes = 16;

// --- encoding ---

inline void Put(std::string& out, const void* p, size_t n) {
    out.append(static_cast<const char*>(p), n);
}
template <typename T> void PutValue(std::string& out, T v) {
    Put(out, &v, sizeof v);
}
inline void PutBounds(std::string& out, const GridBounds& b) {
    for (int32_t v : {b.minX, b.maxX, b.minY, b.maxY})
        PutValue(out, v);
}

// Reads fields from a payload; every read past its end fails the whole decoding.
struct Reader {
    const unsigned char* p;
    size_t left;
    bool ok = true;

    bool take(void* out, size_t n) {
        if (!ok || left < n)
            return ok = false;
        std::memcpy(out, p, n);
        p += n;
        left -= n;
        return true;
    }
    template <typename T> T value() {
        T v{};
        take(&v, sizeof v);
        return v;
    }
    GridBounds bounds() {
        GridBounds b;
        b.minX = value<int32_t>();
        b.maxX = value<int32_t>();
        b.minY = value<int32_t>();
        b.maxY = value<int32_t>();
        return b;
    }
    // Cells of a rectangle into a grid's rows; the hole byte is read as a flag.
    bool cells(CellGrid& grid, const GridBounds& r) {
        const auto width = size_t(r.width());
        const size_t bytes = width * sizeof(Cell);
        if (!ok || left / sizeof(Cell) / width < size_t(r.height()))
            return ok = false;
        for (int32_t y = r.minY; y <= r.maxY; ++y) {
            Cell* row = &grid.at(r.minX, y);
            for (size_t i = 0; i < width; ++i) {
                const unsigned char* c = p + i * sizeof(Cell);
                std::memcpy(&row[i].height, c, 4);
                row[i].texture = c[4];
                row[i].rotation = c[5];
                row[i].hole = c[6] != 0;
                row[i].reserved = 0;
            }
            p += bytes;
            left -= bytes;
        }
        return true;
    }
};

inline bool ValidGrid(const GridBounds& b) {
    return b.minX <= b.maxX && b.minY <= b.maxY && b.cellCount() <= kMaxGridCells;
}

// The payload of the base record, and back; nothing when the payload makes no sense.
std::string BasePayload(const JournalBase& b);
std::optional<JournalBase> DecodeBase(const std::vector<unsigned char>& payload);

} // namespace elev::journal
