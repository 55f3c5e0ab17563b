#pragma once

// What the whole-text and the chunked elevdump readers share: the fields of a block line and
// the checks and refusal texts of its block, the decoding of attribute values, the scan of a
// line's value fields and the writing of a block's cells.

#include "formats/cell_rows.h"
#include "formats/decimal_field.h"
#include "formats/elevdump_reader.h"
#include "model/cell_grid.h"
#include "model/page.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace elev::elevdump_lines {

inline std::string NotRead(const std::string& what) {
    return "The file was not read: " + what;
}

inline std::string LineText(int64_t line) {
    return "line " + std::to_string(line);
}

inline constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
inline constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
inline constexpr std::string_view kHeader = "elevdump version 1";

inline int64_t MaxCells(const ElevdumpReadLimits& limits) {
    return std::min(limits.maxGridCells, kMaxGridCells);
}

// Fields 1 to 7 of a block line.
struct BlockHead {
    int64_t px = 0, py = 0, ox = 0, oy = 0, h = 0, countA = 0, countH = 0;
    int64_t side() const { return 2 * h; }
    int64_t sideSquared() const {
        const int64_t s = side();
        return (s > -65536 && s < 65536) ? s * s : std::numeric_limits<int64_t>::max();
    }
    bool attrsPerCell() const { return countA == sideSquared() && countA != 1; }
    bool heightsPerCell() const { return countH == sideSquared() && countH != 1; }
    bool matched() const {
        return (countA == 1 || attrsPerCell()) && (countH == 1 || heightsPerCell());
    }
};

inline std::string CheckBlock(const BlockHead& head, int64_t line, const ElevdumpReadLimits& limits,
                       int64_t& totalCells, int64_t& x0, int64_t& y0) {
    const int64_t side = head.side();
    const int64_t maxCells = MaxCells(limits);
    if (side > 65536 || side * side > maxCells)
        return NotRead(LineText(line) + " asks for a block of " + std::to_string(side) + " x " +
                       std::to_string(side) + " cells, more than the " + std::to_string(maxCells) +
                       " cells a map may have.");
    x0 = CellOfPage(head.px, head.ox);
    y0 = CellOfPage(head.py, head.oy);
    if (x0 < kInt32Min || x0 + side - 1 > kInt32Max || y0 < kInt32Min || y0 + side - 1 > kInt32Max)
        return NotRead(LineText(line) + ": the block at x " + std::to_string(x0) + ", y " +
                       std::to_string(y0) + " reaches beyond the 32-bit coordinate range.");
    totalCells += side * side;
    if (totalCells > limits.maxTotalBlockCells)
        return NotRead("its blocks hold more than " + std::to_string(limits.maxTotalBlockCells) +
                       " cells together (" + LineText(line) + ").");
    return {};
}

inline std::string CountsMessage(int64_t line, int64_t valueFields, const BlockHead& head) {
    return NotRead(LineText(line) + " has " + std::to_string(7 + valueFields) +
                   " fields; its counts A = " + std::to_string(head.countA) +
                   " and H = " + std::to_string(head.countH) + " ask for " +
                   std::to_string(7 + head.countA + head.countH) + ".");
}

inline std::string NotANumberMessage(int64_t line, int64_t field) {
    return NotRead(LineText(line) + ": field " + std::to_string(field) + " is not a number.");
}

inline std::string TooFewFieldsMessage(int64_t line, int fields) {
    return NotRead(LineText(line) + " has " + std::to_string(fields) +
                   (fields == 1 ? " field" : " fields") + "; a block line needs at least 7.");
}

// The attribute value reduced to one byte that decodes the same: values outside 0..255 decode
// like 0.
inline uint8_t AttributeByte(int32_t value) {
    return static_cast<uint32_t>(value) <= 255u ? static_cast<uint8_t>(value) : uint8_t(0);
}

// The cell every attribute byte decodes to, height 0.
struct DecodeTable {
    std::array<Cell, 256> cells{};
    DecodeTable() {
        for (int a = 0; a < 256; ++a)
            cells[static_cast<size_t>(a)] = DecodeAttribute(a);
    }
};
inline const DecodeTable kDecode;

// Scans value fields from p into out, each through keep, until `fields` reaches `upTo`, a field
// is not a number or the line ends. Leaves in f the last field scanned, counts each number in
// `fields` and returns the end of what was written. LoneCr as for decimal::ScanField.
template <bool LoneCr, typename T, typename Keep>
[[gnu::always_inline]] inline T* ScanValueRun(const char*& p, decimal::Field& f, int64_t& fields,
                                              int64_t upTo, T* out, Keep keep) {
    while (fields < upTo) {
        f = decimal::ScanField<LoneCr>(p);
        p = f.next;
        if (!f.isNumber)
            break;
        *out++ = keep(f.value);
        ++fields;
        if (f.endsLine)
            break;
    }
    return out;
}

// Writes n cells from row on: attributes from `codes` (one per cell) or `code` for all, heights
// from `heights` or `height`.
[[gnu::always_inline]] inline void WriteRowCells(Cell* row, size_t n, bool codesPerCell,
                                                 uint8_t code, const uint8_t* codes,
                                                 bool heightsPerCell, int32_t height,
                                                 const int32_t* heights) {
    const Cell* const table = kDecode.cells.data();
    if (!codesPerCell && !heightsPerCell) {
        Cell c = table[code];
        c.height = height;
        std::fill(row, row + n, c);
    } else if (!codesPerCell) {
        Cell c = table[code];
        for (size_t k = 0; k < n; ++k) {
            c.height = heights[k];
            row[k] = c;
        }
    } else if (!heightsPerCell) {
        for (size_t k = 0; k < n; ++k) {
            Cell c = table[codes[k]];
            c.height = height;
            row[k] = c;
        }
    } else {
        for (size_t k = 0; k < n; ++k) {
            Cell c = table[codes[k]];
            c.height = heights[k];
            row[k] = c;
        }
    }
}

// Writes a block of side x side cells with its south-east corner at (x0, y0): attributes from
// `codes` (one per cell, row by row) or `code` for all, heights from `heights` or `height`.
inline void WriteBlockCells(const CellRows& rows, int32_t x0, int32_t y0, int32_t side,
                            bool codesPerCell, uint8_t code, const uint8_t* codes,
                            bool heightsPerCell, int32_t height, const int32_t* heights) {
    const size_t n = static_cast<size_t>(side);
    for (size_t l = 0; l < n; ++l) {
        Cell* row = rows.at(x0, y0 + int64_t(l));
        WriteRowCells(row, n, codesPerCell, code, codesPerCell ? codes + l * n : nullptr,
                      heightsPerCell, height, heightsPerCell ? heights + l * n : nullptr);
    }
}
inline void WriteBlockCells(CellGrid& grid, int32_t x0, int32_t y0, int32_t side,
                            bool codesPerCell, uint8_t code, const uint8_t* codes,
                            bool heightsPerCell, int32_t height, const int32_t* heights) {
    WriteBlockCells(CellRows::Of(grid), x0, y0, side, codesPerCell, code, codes, heightsPerCell,
                    height, heights);
}

} // namespace elev::elevdump_lines
