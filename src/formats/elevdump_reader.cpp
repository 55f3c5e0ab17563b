#include "formats/elevdump_reader.h"

#include "formats/crlf_line.h"
#include "formats/decimal_field.h"
#include "formats/elevdump_block_cells.h"
#include "formats/elevdump_line_loop.h"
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
    Reader(const ElevdumpReadLimits& limits, CellGrid* grid) : loop_(limits), grid_(grid) {}

    // Reads the lines of the spans, stopping after line lastLine. Returns false and sets error_
    // on the first line that is wrong.
    bool readLines(const Spans& spans, int64_t lastLine) {
        CellGrid* const grid = grid_;
        auto write = [grid](int32_t x0, int32_t y0, int32_t side, bool codesPerCell, uint8_t code,
                            const uint8_t* codes, bool heightsPerCell, int32_t height,
                            const int32_t* heights) {
            WriteBlockCells(*grid, x0, y0, side, codesPerCell, code, codes, heightsPerCell, height,
                            heights);
        };
        for (int i = 0; i < spans.count; ++i) {
            if (!ReadLineRun<false>(loop_, spans.begin[i], spans.end[i], lastLine,
                                    grid_ != nullptr, write)) {
                error_ = std::move(loop_.error);
                return false;
            }
        }
        return true;
    }

    std::string error_;

  private:
    LineLoop loop_;
    CellGrid* grid_;
};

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
