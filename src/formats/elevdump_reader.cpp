#include "formats/elevdump_reader.h"

#include "formats/decimal_field.h"
#include "formats/text_kind.h"
#include "model/page.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace elev {

namespace {

using decimal::Field;
using decimal::ScanField;

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

// A growable array of plain values that grows with realloc (large blocks are remapped, not
// copied) and is written through raw pointers.
template <typename T> class PodBuffer {
  public:
    PodBuffer() = default;
    PodBuffer(const PodBuffer&) = delete;
    PodBuffer& operator=(const PodBuffer&) = delete;
    ~PodBuffer() { std::free(data_); }

    T* data() { return data_; }
    const T* data() const { return data_; }
    size_t size() const { return size_; }
    void shrinkTo(size_t n) { size_ = n; }

    // Room for at least n more values; returns where the next value goes.
    T* reserveMore(size_t n) {
        if (capacity_ - size_ < n) {
            size_t want = std::max(capacity_ * 2, size_ + n);
            want = std::max<size_t>(want, 4096);
            void* grown = std::realloc(data_, want * sizeof(T));
            if (grown == nullptr)
                throw std::bad_alloc();
            data_ = static_cast<T*>(grown);
            capacity_ = want;
        }
        return data_ + size_;
    }
    void setEnd(T* end) { size_ = static_cast<size_t>(end - data_); }

  private:
    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The attribute value reduced to one byte that decodes the same: values outside 0..255 decode
// like 0.
inline uint8_t AttributeByte(int32_t value) {
    return static_cast<uint32_t>(value) <= 255u ? static_cast<uint8_t>(value) : uint8_t(0);
}

struct DecodeTable {
    std::array<Cell, 256> cells{};
    DecodeTable() {
        for (int a = 0; a < 256; ++a)
            cells[static_cast<size_t>(a)] = DecodeAttribute(a);
    }
};
const DecodeTable kDecode;

// One accepted block line, kept compactly until the bounds are known: either one value for
// the whole block, or an offset into the pool of per-cell values.
struct StagedBlock {
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t side = 0;
    int32_t height = 0;      // when the heights are uniform
    size_t codeOffset = 0;   // when the attributes are per cell
    size_t heightOffset = 0; // when the heights are per cell
    uint8_t code = 0;        // when the attributes are uniform
    bool codesPerCell = false;
    bool heightsPerCell = false;
};

std::string NotRead(const std::string& what) {
    return "The file was not read: " + what;
}

std::string LineText(int64_t line) {
    return "line " + std::to_string(line);
}

class Reader {
  public:
    Reader(const ElevdumpReadLimits& limits) : limits_(limits) {}

    // Reads the lines of [p, end), which ends in CR LF. Returns false and sets error_ on a
    // malformed line.
    bool readLines(const char* p, const char* end);
    ElevdumpReadResult finish();

    std::string error_;

  private:
    bool fail(std::string what) {
        error_ = NotRead(what);
        return false;
    }

    const ElevdumpReadLimits& limits_;
    int64_t line_ = 0;
    uint8_t currentCode_ = 0;
    int32_t currentHeight_ = 0;
    std::vector<StagedBlock> blocks_;
    PodBuffer<uint8_t> codes_;
    PodBuffer<int32_t> heights_;
    int64_t totalCells_ = 0;
    int64_t minX_ = kInt32Max, maxX_ = kInt32Min, minY_ = kInt32Max, maxY_ = kInt32Min;
};

bool Reader::readLines(const char* p, const char* const end) {
    static constexpr char kHeaderLine[] = "elevdump version 1\r\n";
    constexpr size_t kHeaderLineSize = sizeof(kHeaderLine) - 1;

    while (p < end) {
        ++line_;
        if (*p == 'e' && size_t(end - p) >= kHeaderLineSize &&
            std::memcmp(p, kHeaderLine, kHeaderLineSize) == 0) {
            p += kHeaderLineSize;
            continue;
        }

        // Fields 1 to 7: px, py, ox, oy, h, A, H.
        int64_t head[7];
        int fields = 0;
        Field f;
        bool skip = false;
        for (;;) {
            f = ScanField(p);
            p = f.next;
            if (!f.isNumber) {
                if (f.endsLine) {
                    skip = true; // the last field is empty or not a number
                    break;
                }
                return fail(LineText(line_) + ": field " + std::to_string(fields + 1) +
                            " is not a number.");
            }
            head[fields++] = f.value;
            if (f.endsLine || fields == 7)
                break;
        }
        if (skip)
            continue;
        if (fields < 7)
            return fail(LineText(line_) + " has " + std::to_string(fields) +
                        (fields == 1 ? " field" : " fields") + "; a block line needs at least 7.");

        const int64_t px = head[0], py = head[1], ox = head[2], oy = head[3], h = head[4];
        const int64_t countA = head[5], countH = head[6];
        const int64_t side = 2 * h;
        // (2h)^2 can only equal a count when it fits in 32 bits.
        const int64_t sideSquared =
            (side > -65536 && side < 65536) ? side * side : std::numeric_limits<int64_t>::max();
        const bool attrsPerCell = countA == sideSquared && countA != 1;
        const bool heightsPerCell = countH == sideSquared && countH != 1;
        const bool matched = (countA == 1 || attrsPerCell) && (countH == 1 || heightsPerCell);
        // Values are kept only for a block whose cells can be built; any other line is either
        // skipped or refused below.
        const bool keepValues =
            matched && h > 0 && sideSquared <= limits_.maxGridCells && sideSquared <= kMaxGridCells;

        const size_t codeMark = codes_.size();
        const size_t heightMark = heights_.size();
        int64_t valueFields = 0; // fields after the seventh
        uint8_t firstCode = 0, lastCode = 0;
        int32_t firstHeight = 0, lastHeight = 0;

        if (!f.endsLine) {
            if (keepValues) {
                // The attributes, then the heights, then whatever follows.
                const size_t room = size_t(end - p) / 2 + 1;
                if (attrsPerCell) {
                    uint8_t* out = codes_.reserveMore(std::min<size_t>(size_t(countA), room));
                    while (valueFields < countA) {
                        f = ScanField(p);
                        p = f.next;
                        if (!f.isNumber)
                            break;
                        *out++ = AttributeByte(f.value);
                        ++valueFields;
                        if (f.endsLine)
                            break;
                    }
                    codes_.setEnd(out);
                    if (valueFields > 0)
                        lastCode = out[-1];
                } else {
                    f = ScanField(p);
                    p = f.next;
                    if (f.isNumber) {
                        firstCode = lastCode = AttributeByte(f.value);
                        ++valueFields;
                    }
                }
                if (f.isNumber && !f.endsLine) {
                    if (heightsPerCell) {
                        int32_t* out = heights_.reserveMore(std::min<size_t>(size_t(countH), room));
                        while (valueFields < countA + countH) {
                            f = ScanField(p);
                            p = f.next;
                            if (!f.isNumber)
                                break;
                            *out++ = f.value;
                            ++valueFields;
                            if (f.endsLine)
                                break;
                        }
                        heights_.setEnd(out);
                        if (valueFields > countA)
                            lastHeight = out[-1];
                    } else {
                        f = ScanField(p);
                        p = f.next;
                        if (f.isNumber) {
                            firstHeight = lastHeight = f.value;
                            ++valueFields;
                        }
                    }
                }
            }
            // The fields that are not kept still have to be numbers, all but the last.
            while (f.isNumber && !f.endsLine) {
                f = ScanField(p);
                p = f.next;
                if (f.isNumber)
                    ++valueFields;
            }
            if (!f.isNumber) {
                if (f.endsLine) {
                    codes_.shrinkTo(codeMark);
                    heights_.shrinkTo(heightMark);
                    continue; // the last field is empty or not a number
                }
                return fail(LineText(line_) + ": field " + std::to_string(7 + valueFields + 1) +
                            " is not a number.");
            }
        }

        if (matched && valueFields < countA + countH)
            return fail(LineText(line_) + " has " + std::to_string(7 + valueFields) +
                        " fields; its counts A = " + std::to_string(countA) +
                        " and H = " + std::to_string(countH) + " ask for " +
                        std::to_string(7 + countA + countH) + ".");
        if (h <= 0)
            continue; // a block without cells

        const int64_t maxCells = std::min(limits_.maxGridCells, kMaxGridCells);
        if (side > 65536 || side * side > maxCells)
            return fail(LineText(line_) + " asks for a block of " + std::to_string(side) + " x " +
                        std::to_string(side) + " cells, more than the " + std::to_string(maxCells) +
                        " cells a map may have.");
        const int64_t x0 = CellOfPage(px, ox);
        const int64_t y0 = CellOfPage(py, oy);
        const int64_t x1 = x0 + side - 1;
        const int64_t y1 = y0 + side - 1;
        if (x0 < kInt32Min || x1 > kInt32Max || y0 < kInt32Min || y1 > kInt32Max)
            return fail(LineText(line_) + ": the block at x " + std::to_string(x0) + ", y " +
                        std::to_string(y0) + " reaches beyond the 32-bit coordinate range.");
        totalCells_ += side * side;
        if (totalCells_ > limits_.maxTotalBlockCells)
            return fail("its blocks hold more than " + std::to_string(limits_.maxTotalBlockCells) +
                        " cells together (" + LineText(line_) + ").");

        StagedBlock b;
        b.x0 = static_cast<int32_t>(x0);
        b.y0 = static_cast<int32_t>(y0);
        b.side = static_cast<int32_t>(side);
        if (matched) {
            b.codesPerCell = attrsPerCell;
            b.code = firstCode;
            b.codeOffset = codeMark;
            b.heightsPerCell = heightsPerCell;
            b.height = firstHeight;
            b.heightOffset = heightMark;
            currentCode_ = lastCode;
            currentHeight_ = lastHeight;
        } else {
            // Counts that match no combination: every cell takes the values decoded last.
            b.code = currentCode_;
            b.height = currentHeight_;
        }
        blocks_.push_back(b);
        minX_ = std::min(minX_, x0);
        maxX_ = std::max(maxX_, x1);
        minY_ = std::min(minY_, y0);
        maxY_ = std::max(maxY_, y1);
    }
    return true;
}

ElevdumpReadResult Reader::finish() {
    ElevdumpReadResult result;
    if (blocks_.empty()) {
        result.error = NotRead("it has the elevdump header but no cell.");
        return result;
    }
    const int64_t width = maxX_ - minX_ + 1;
    const int64_t height = maxY_ - minY_ + 1;
    const int64_t maxCells = std::min(limits_.maxGridCells, kMaxGridCells);
    if (width > maxCells || height > maxCells || width * height > maxCells) {
        result.error =
            NotRead("its cells span " + std::to_string(width) + " x " + std::to_string(height) +
                    " cells, more than the " + std::to_string(maxCells) + " cells a map may have.");
        return result;
    }

    CellGrid grid(GridBounds{static_cast<int32_t>(minX_), static_cast<int32_t>(maxX_),
                             static_cast<int32_t>(minY_), static_cast<int32_t>(maxY_)});
    const Cell* const table = kDecode.cells.data();
    // Blocks in file order, so that a later line decides a cell that several lines mention.
    for (const StagedBlock& b : blocks_) {
        const size_t side = static_cast<size_t>(b.side);
        const uint8_t* codes = codes_.data() + b.codeOffset;
        const int32_t* heights = heights_.data() + b.heightOffset;
        for (size_t l = 0; l < side; ++l) {
            Cell* row = grid.row(static_cast<int32_t>(b.y0 + int64_t(l))) + (b.x0 - minX_);
            if (!b.codesPerCell && !b.heightsPerCell) {
                Cell c = table[b.code];
                c.height = b.height;
                std::fill(row, row + side, c);
            } else if (!b.codesPerCell) {
                Cell c = table[b.code];
                for (size_t k = 0; k < side; ++k) {
                    c.height = heights[k];
                    row[k] = c;
                }
                heights += side;
            } else if (!b.heightsPerCell) {
                for (size_t k = 0; k < side; ++k) {
                    Cell c = table[codes[k]];
                    c.height = b.height;
                    row[k] = c;
                }
                codes += side;
            } else {
                for (size_t k = 0; k < side; ++k) {
                    Cell c = table[codes[k]];
                    c.height = heights[k];
                    row[k] = c;
                }
                codes += side;
                heights += side;
            }
        }
    }
    result.grid = std::move(grid);
    return result;
}

} // namespace

Cell DecodeAttribute(int64_t a) {
    Cell c;
    if (a == 254) {
        c.hole = true;
    } else if (a >= 0 && a <= 255) {
        c.texture = static_cast<uint8_t>(a & 63);
        c.rotation = static_cast<uint8_t>(a >> 6);
    }
    return c;
}

ElevdumpReadResult ReadElevdump(std::string_view fileText) {
    return ReadElevdump(fileText, ElevdumpReadLimits{});
}

ElevdumpReadResult ReadElevdump(std::string_view fileText, const ElevdumpReadLimits& limits) {
    if (DetectTextKind(fileText) != TextKind::Elevdump)
        return ElevdumpReadResult{std::nullopt, kNotElevdumpMessage};

    // The lines are read as if a CR LF followed the text. Everything up to the last CR LF is
    // scanned in place; only a last line without its CR LF is copied to give it one.
    Reader reader(limits);
    const size_t lastBreak = fileText.rfind("\r\n");
    const size_t inPlace = lastBreak == std::string_view::npos ? 0 : lastBreak + 2;
    if (!reader.readLines(fileText.data(), fileText.data() + inPlace))
        return ElevdumpReadResult{std::nullopt, reader.error_};
    if (inPlace < fileText.size()) {
        std::string last(fileText.substr(inPlace));
        last += "\r\n";
        if (!reader.readLines(last.data(), last.data() + last.size()))
            return ElevdumpReadResult{std::nullopt, reader.error_};
    }
    return reader.finish();
}

} // namespace elev
