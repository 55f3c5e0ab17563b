#pragma once

// The line loop of the elevdump readers: the block lines of a run of whole lines, in order,
// with every check of the format, each accepted block handed to a writer.

#include "formats/decimal_field.h"
#include "formats/elevdump_block_cells.h"
#include "formats/elevdump_reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace elev::elevdump_lines {

using decimal::Field;

// Room for the per-cell values of one line, kept from line to line.
template <typename T> class ValueBuffer {
  public:
    T* reserve(size_t n) {
        if (values_.size() < n)
            values_.resize(n);
        return values_.data();
    }
    const T* data() const { return values_.data(); }

  private:
    std::vector<T> values_;
};

// What the loop carries from line to line.
struct LineLoop {
    explicit LineLoop(const ElevdumpReadLimits& limits, int64_t line = 0, int64_t totalCells = 0,
                      uint8_t code = 0, int32_t height = 0)
        : limits(limits), line(line), totalCells(totalCells), currentCode(code),
          currentHeight(height) {}

    const ElevdumpReadLimits& limits;
    int64_t line;          // the number of the line read last
    int64_t totalCells;    // of the block lines so far, overlaps counted
    uint8_t currentCode;   // the values decoded last
    int32_t currentHeight;
    ValueBuffer<uint8_t> codes;
    ValueBuffer<int32_t> heights;
    std::string error;     // the refusal of the first wrong line
};

// Reads the lines of [p, end), a run of whole lines that ends with a line end after which one
// more byte can be read, stopping after line lastLine. With `writes`, every accepted block
// goes to write(x0, y0, side, codesPerCell, code, codes, heightsPerCell, height, heights), as
// WriteBlockCells takes it. Returns false, with s.error set, at the first wrong line. LoneCr:
// a CR alone ends a line too (raw file bytes), else only CR LF does (the text file intake
// makes).
template <bool LoneCr, typename Write>
bool ReadLineRun(LineLoop& s, const char* p, const char* const end, int64_t lastLine, bool writes,
                 const Write& write) {
    auto fail = [&s](std::string message) {
        s.error = std::move(message);
        return false;
    };
    constexpr size_t kHeaderLineSize = 19; // the header and its CR
    while (p < end && s.line < lastLine) {
        ++s.line;
        // A repeated header line is skipped; it ends as every line does (with LoneCr at a CR,
        // else only at CR LF: before a lone CR the header is only the start of a longer line).
        const char* afterHeader = nullptr;
        if (*p == 'e' && size_t(end - p) >= kHeaderLineSize &&
            std::memcmp(p, kHeader.data(), kHeader.size()) == 0 &&
            decimal::detail::AtLineEnd<LoneCr>(p + kHeader.size(), afterHeader)) {
            p = afterHeader;
            continue;
        }

        // Fields 1 to 7: px, py, ox, oy, h, A, H.
        int64_t head[7];
        int fields = 0;
        Field f;
        bool skip = false;
        for (;;) {
            f = decimal::ScanField<LoneCr>(p);
            p = f.next;
            if (!f.isNumber) {
                if (f.endsLine) {
                    skip = true; // the last field is empty or not a number
                    break;
                }
                return fail(NotANumberMessage(s.line, fields + 1));
            }
            head[fields++] = f.value;
            if (f.endsLine || fields == 7)
                break;
        }
        if (skip)
            continue;
        if (fields < 7)
            return fail(TooFewFieldsMessage(s.line, fields));

        const BlockHead b{head[0], head[1], head[2], head[3], head[4], head[5], head[6]};
        const int64_t countA = b.countA, countH = b.countH;
        const int64_t sideSquared = b.sideSquared();
        const bool attrsPerCell = b.attrsPerCell();
        const bool heightsPerCell = b.heightsPerCell();
        const bool matched = b.matched();
        const bool keepValues =
            matched && b.h > 0 && sideSquared <= s.limits.maxGridCells && sideSquared <= kMaxGridCells;

        int64_t valueFields = 0;
        uint8_t firstCode = 0, lastCode = 0;
        int32_t firstHeight = 0, lastHeight = 0;
        if (!f.endsLine) {
            if (keepValues) {
                // A whole line is in the run, so it holds at most one value per two bytes.
                const size_t room = size_t(end - p) / 2 + 1;
                if (attrsPerCell) {
                    uint8_t* const start = s.codes.reserve(std::min<size_t>(size_t(countA), room));
                    uint8_t* const out =
                        ScanValueRun<LoneCr>(p, f, valueFields, countA, start, AttributeByte);
                    if (valueFields > 0)
                        lastCode = out[-1];
                } else {
                    f = decimal::ScanField<LoneCr>(p);
                    p = f.next;
                    if (f.isNumber) {
                        firstCode = lastCode = AttributeByte(f.value);
                        ++valueFields;
                    }
                }
                if (f.isNumber && !f.endsLine) {
                    if (heightsPerCell) {
                        int32_t* const start =
                            s.heights.reserve(std::min<size_t>(size_t(countH), room));
                        int32_t* const out =
                            ScanValueRun<LoneCr>(p, f, valueFields, countA + countH, start,
                                         [](int32_t value) { return value; });
                        if (valueFields > countA)
                            lastHeight = out[-1];
                    } else {
                        f = decimal::ScanField<LoneCr>(p);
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
                f = decimal::ScanField<LoneCr>(p);
                p = f.next;
                if (f.isNumber)
                    ++valueFields;
            }
            if (!f.isNumber) {
                if (f.endsLine)
                    continue; // the last field is empty or not a number
                return fail(NotANumberMessage(s.line, 7 + valueFields + 1));
            }
        }

        if (matched && valueFields < countA + countH)
            return fail(CountsMessage(s.line, valueFields, b));
        if (b.h <= 0)
            continue; // a block without cells

        int64_t x0 = 0, y0 = 0;
        std::string refused = CheckBlock(b, s.line, s.limits, s.totalCells, x0, y0);
        if (!refused.empty())
            return fail(std::move(refused));
        const int32_t side = static_cast<int32_t>(b.side());
        if (matched) {
            if (writes)
                write(int32_t(x0), int32_t(y0), side, attrsPerCell, firstCode, s.codes.data(),
                      heightsPerCell, firstHeight, s.heights.data());
            s.currentCode = lastCode;
            s.currentHeight = lastHeight;
        } else if (writes) {
            // Counts that match no combination: every cell takes the values decoded last.
            write(int32_t(x0), int32_t(y0), side, false, s.currentCode, nullptr, false,
                  s.currentHeight, nullptr);
        }
    }
    return true;
}

} // namespace elev::elevdump_lines
