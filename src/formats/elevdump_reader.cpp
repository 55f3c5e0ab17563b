#include "formats/elevdump_reader.h"

#include "formats/crlf_line.h"
#include "formats/decimal_field.h"
#include "formats/elevdump_block_cells.h"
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
using namespace elevdump_lines;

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

// The lines of the text, up to two spans that each end in CR LF: the text itself up to its
// last CR LF, and a copy of whatever follows that, with a CR LF added.
struct Spans {
    const char* begin[2] = {nullptr, nullptr};
    const char* end[2] = {nullptr, nullptr};
    int count = 0;
};

// Reads the block lines in file order, with every check of the format. Without a grid it only
// checks; with one it writes each accepted block into it at once.
class Reader {
  public:
    Reader(const ElevdumpReadLimits& limits, CellGrid* grid) : limits_(limits), grid_(grid) {}

    // Reads the lines of the spans, stopping after line lastLine. Returns false and sets error_
    // on the first line that is wrong.
    bool readLines(const Spans& spans, int64_t lastLine);

    std::string error_;

  private:
    bool readSpan(const char* p, const char* end, int64_t lastLine);
    bool fail(std::string what) {
        error_ = NotRead(what);
        return false;
    }
    void writeBlock(int32_t x0, int32_t y0, int32_t side, bool codesPerCell, uint8_t code,
                    bool heightsPerCell, int32_t height);

    const ElevdumpReadLimits& limits_;
    CellGrid* grid_;
    int64_t line_ = 0;
    uint8_t currentCode_ = 0;
    int32_t currentHeight_ = 0;
    PodBuffer<uint8_t> codes_;   // the per-cell attributes of the current line
    PodBuffer<int32_t> heights_; // the per-cell heights of the current line
    int64_t totalCells_ = 0;
};

bool Reader::readLines(const Spans& spans, int64_t lastLine) {
    for (int i = 0; i < spans.count; ++i)
        if (!readSpan(spans.begin[i], spans.end[i], lastLine))
            return false;
    return true;
}

bool Reader::readSpan(const char* p, const char* const end, int64_t lastLine) {
    static constexpr char kHeaderLine[] = "elevdump version 1\r\n";
    constexpr size_t kHeaderLineSize = sizeof(kHeaderLine) - 1;

    while (p < end && line_ < lastLine) {
        ++line_;
        codes_.shrinkTo(0);
        heights_.shrinkTo(0);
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

        int64_t valueFields = 0; // fields after the seventh
        uint8_t firstCode = 0, lastCode = 0;
        int32_t firstHeight = 0, lastHeight = 0;

        if (!f.endsLine) {
            if (keepValues) {
                // The attributes, then the heights, then whatever follows.
                const size_t room = size_t(end - p) / 2 + 1;
                if (attrsPerCell) {
                    uint8_t* const out = ScanValueRun<false>(
                        p, f, valueFields, countA,
                        codes_.reserveMore(std::min<size_t>(size_t(countA), room)), AttributeByte);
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
                        int32_t* const out = ScanValueRun<false>(
                            p, f, valueFields, countA + countH,
                            heights_.reserveMore(std::min<size_t>(size_t(countH), room)),
                            [](int32_t value) { return value; });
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
                if (f.endsLine)
                    continue; // the last field is empty or not a number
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

        if (matched) {
            if (grid_ != nullptr)
                writeBlock(static_cast<int32_t>(x0), static_cast<int32_t>(y0),
                           static_cast<int32_t>(side), attrsPerCell, firstCode, heightsPerCell,
                           firstHeight);
            currentCode_ = lastCode;
            currentHeight_ = lastHeight;
        } else if (grid_ != nullptr) {
            // Counts that match no combination: every cell takes the values decoded last.
            writeBlock(static_cast<int32_t>(x0), static_cast<int32_t>(y0),
                       static_cast<int32_t>(side), false, currentCode_, false, currentHeight_);
        }
    }
    return true;
}

void Reader::writeBlock(int32_t x0, int32_t y0, int32_t side, bool codesPerCell, uint8_t code,
                        bool heightsPerCell, int32_t height) {
    WriteBlockCells(*grid_, x0, y0, side, codesPerCell, code, codes_.data(), heightsPerCell,
                    height, heights_.data());
}

// A quick first pass that finds the bounds from the first seven fields of each line whose
// last field is a number, so that the grid can be allocated, and checked against the limits,
// before the full read. It does not check the rest of a line; the full read does.
struct Prescan {
    bool trouble = false; // a line that the full read refuses; lines after it were not seen
    int64_t troubleLine = 0;
    bool anyCell = false;
    int64_t minX = kInt32Max, maxX = kInt32Min, minY = kInt32Max, maxY = kInt32Min;
};

Prescan ScanBounds(const Spans& spans, const ElevdumpReadLimits& limits) {
    static constexpr std::string_view kHeaderLine = "elevdump version 1\r\n";
    const int64_t maxCells = std::min(limits.maxGridCells, kMaxGridCells);
    Prescan scan;
    int64_t line = 0;
    int64_t totalCells = 0;
    for (int i = 0; i < spans.count; ++i) {
        const char* p = spans.begin[i];
        const char* const end = spans.end[i];
        for (; p < end; ++line) {
            const char* const cr = CrlfLineEnd(p, end);
            const char* const lineStart = p;
            p = cr + 2;
            if (size_t(p - lineStart) == kHeaderLine.size() &&
                std::memcmp(lineStart, kHeaderLine.data(), kHeaderLine.size()) == 0)
                continue;
            const char* last = cr;
            while (last > lineStart && last[-1] != ' ')
                --last;
            if (!ScanField(last).isNumber)
                continue; // skipped, or refused by the full read
            int64_t head[7];
            const char* q = lineStart;
            int fields = 0;
            for (; fields < 7; ++fields) {
                const Field f = ScanField(q);
                if (!f.isNumber || (f.endsLine && fields < 6))
                    break;
                head[fields] = f.value;
                q = f.next;
            }
            if (fields < 7) {
                scan.trouble = true;
                scan.troubleLine = line + 1;
                return scan;
            }
            const int64_t side = 2 * head[4];
            if (side <= 0)
                continue; // no cells
            if (side > 65536 || side * side > maxCells) {
                scan.trouble = true;
                scan.troubleLine = line + 1;
                return scan;
            }
            const int64_t x0 = CellOfPage(head[0], head[2]);
            const int64_t y0 = CellOfPage(head[1], head[3]);
            totalCells += side * side;
            if (x0 < kInt32Min || x0 + side - 1 > kInt32Max || y0 < kInt32Min ||
                y0 + side - 1 > kInt32Max || totalCells > limits.maxTotalBlockCells) {
                scan.trouble = true;
                scan.troubleLine = line + 1;
                return scan;
            }
            scan.anyCell = true;
            scan.minX = std::min(scan.minX, x0);
            scan.maxX = std::max(scan.maxX, x0 + side - 1);
            scan.minY = std::min(scan.minY, y0);
            scan.maxY = std::max(scan.maxY, y0 + side - 1);
        }
    }
    return scan;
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
    Spans spans;
    const size_t lastBreak = fileText.rfind("\r\n");
    const size_t inPlace = lastBreak == std::string_view::npos ? 0 : lastBreak + 2;
    if (inPlace > 0) {
        spans.begin[spans.count] = fileText.data();
        spans.end[spans.count++] = fileText.data() + inPlace;
    }
    std::string lastLine;
    if (inPlace < fileText.size()) {
        lastLine.assign(fileText.substr(inPlace));
        lastLine += "\r\n";
        spans.begin[spans.count] = lastLine.data();
        spans.end[spans.count++] = lastLine.data() + lastLine.size();
    }

    ElevdumpReadResult result;
    const Prescan scan = ScanBounds(spans, limits);
    const int64_t width = scan.maxX - scan.minX + 1;
    const int64_t height = scan.maxY - scan.minY + 1;
    const int64_t maxCells = std::min(limits.maxGridCells, kMaxGridCells);
    const bool tooLarge =
        scan.anyCell && (width > maxCells || height > maxCells || width * height > maxCells);
    if (scan.trouble || !scan.anyCell || tooLarge) {
        // No grid: the full read only checks, and names the first line that is wrong. Only
        // when every line is right do the missing cells or the size decide the message.
        Reader check(limits, nullptr);
        if (!check.readLines(spans, scan.trouble ? scan.troubleLine : INT64_MAX))
            result.error = check.error_;
        else if (scan.trouble) // cannot happen: the full read refuses every line the scan does
            result.error = NotRead(LineText(scan.troubleLine) + " could not be read.");
        else if (!scan.anyCell)
            result.error = NotRead("it has the elevdump header but no cell.");
        else
            result.error = NotRead("its cells span " + std::to_string(width) + " x " +
                                   std::to_string(height) + " cells, more than the " +
                                   std::to_string(maxCells) + " cells a map may have.");
        return result;
    }

    CellGrid grid(GridBounds{static_cast<int32_t>(scan.minX), static_cast<int32_t>(scan.maxX),
                             static_cast<int32_t>(scan.minY), static_cast<int32_t>(scan.maxY)});
    Reader reader(limits, &grid);
    if (!reader.readLines(spans, INT64_MAX)) {
        result.error = reader.error_;
        return result;
    }
    result.grid = std::move(grid);
    return result;
}

} // namespace elev
