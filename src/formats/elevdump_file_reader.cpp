// The elevdump reader for files of any size: the file is cut at line ends into parts, one per
// thread, and read in two passes, each a piece at a time. The first pass finds every part's
// line count, bounds and block rectangles; then the grid is made, and the second pass parses
// the parts into it. Parts whose blocks overlap are written in file order, so a later line
// still wins. A part that meets a line the first pass cannot accept makes the second pass
// only check the parts up to it, and the earliest part that fails names the file's first bad
// line, as a reader going through the file from its start would.

#include "formats/elevdump_file_reader.h"

#include "formats/decimal_field.h"
#include "formats/elevdump_block_cells.h"
#include "formats/line_chunks.h"
#include "model/page.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

namespace elev {

namespace {

using decimal::Field;
using namespace elevdump_lines;

constexpr int64_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr std::string_view kHeader = "elevdump version 1";

int64_t MaxCells(const ElevdumpReadLimits& limits) {
    return std::min(limits.maxGridCells, kMaxGridCells);
}

// ---------------------------------------------------------------------------------------
// What a line says.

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

// The checks of a block with cells that come after its fields are read; adds its cells to
// totalCells. Returns the reason it is refused, or an empty text.
std::string CheckBlock(const BlockHead& head, int64_t line, const ElevdumpReadLimits& limits,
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

std::string CountsMessage(int64_t line, int64_t valueFields, const BlockHead& head) {
    return NotRead(LineText(line) + " has " + std::to_string(7 + valueFields) +
                   " fields; its counts A = " + std::to_string(head.countA) +
                   " and H = " + std::to_string(head.countH) + " ask for " +
                   std::to_string(7 + head.countA + head.countH) + ".");
}

std::string NotANumberMessage(int64_t line, int64_t field) {
    return NotRead(LineText(line) + ": field " + std::to_string(field) + " is not a number.");
}

std::string TooFewFieldsMessage(int64_t line, int fields) {
    return NotRead(LineText(line) + " has " + std::to_string(fields) +
                   (fields == 1 ? " field" : " fields") + "; a block line needs at least 7.");
}

// A line read through a FieldStream: what it is, and the values a block of it needs besides
// its per-cell lists.
struct LongLine {
    enum Kind { Skip, Fail, Block } kind = Skip;
    std::string error;
    BlockHead head;
    uint8_t firstCode = 0, lastCode = 0;
    int32_t firstHeight = 0, lastHeight = 0;
    uint64_t end = 0; // offset of the next line
};

LongLine ExamineLine(const ByteSource& source, uint64_t offset, uint64_t rangeEnd, size_t capacity,
                     int64_t line) {
    LongLine out;
    if (IsLineAt(source, offset, rangeEnd, kHeader, out.end))
        return out;
    FieldStream fields(source, offset, rangeEnd, capacity);
    auto finish = [&](LongLine::Kind kind, std::string error = {}) {
        out.kind = kind;
        out.error = std::move(error);
        return out;
    };
    int64_t head[7];
    int count = 0;
    Field f;
    for (;;) {
        f = fields.next();
        if (!f.isNumber) {
            if (f.endsLine) {
                out.end = fields.offset();
                return finish(LongLine::Skip);
            }
            return finish(LongLine::Fail, NotANumberMessage(line, count + 1));
        }
        head[count++] = f.value;
        if (f.endsLine || count == 7)
            break;
    }
    if (count < 7)
        return finish(LongLine::Fail, TooFewFieldsMessage(line, count));
    BlockHead& b = out.head;
    b = BlockHead{head[0], head[1], head[2], head[3], head[4], head[5], head[6]};
    int64_t valueFields = 0;
    while (!f.endsLine) {
        f = fields.next();
        if (!f.isNumber) {
            if (f.endsLine) {
                out.end = fields.offset();
                return finish(LongLine::Skip);
            }
            return finish(LongLine::Fail, NotANumberMessage(line, 7 + valueFields + 1));
        }
        ++valueFields;
        if (valueFields == 1)
            out.firstCode = AttributeByte(f.value);
        if (valueFields == b.countA)
            out.lastCode = AttributeByte(f.value);
        if (valueFields == b.countA + 1)
            out.firstHeight = f.value;
        if (valueFields == b.countA + b.countH)
            out.lastHeight = f.value;
    }
    out.end = fields.offset();
    if (b.matched() && valueFields < b.countA + b.countH)
        return finish(LongLine::Fail, CountsMessage(line, valueFields, b));
    if (b.h <= 0)
        return finish(LongLine::Skip);
    return finish(LongLine::Block);
}

// Writes the per-cell values of a matched block line read through a FieldStream.
void ApplyLongLine(const ByteSource& source, uint64_t offset, uint64_t rangeEnd, size_t capacity,
                   const LongLine& verdict, int32_t x0, int32_t y0, CellGrid& grid) {
    const BlockHead& b = verdict.head;
    const int64_t side = b.side();
    const Cell* const table = kDecode.cells.data();
    auto cellAt = [&](int64_t e) -> Cell& {
        return grid.row(static_cast<int32_t>(y0 + e / side))[int64_t(x0) - grid.minX() + e % side];
    };
    FieldStream fields(source, offset, rangeEnd, capacity);
    for (int i = 0; i < 7; ++i)
        fields.next();
    if (b.attrsPerCell()) {
        for (int64_t e = 0; e < b.countA; ++e) {
            Cell c = table[AttributeByte(fields.next().value)];
            c.height = verdict.firstHeight;
            cellAt(e) = c;
        }
    } else {
        fields.next();
        Cell c = table[verdict.firstCode];
        c.height = verdict.firstHeight;
        for (int64_t e = 0; e < side * side; ++e)
            cellAt(e) = c;
    }
    if (b.heightsPerCell())
        for (int64_t e = 0; e < b.countH; ++e)
            cellAt(e).height = fields.next().value;
}

void FillBlock(CellGrid& grid, int32_t x0, int32_t y0, int32_t side, Cell c) {
    for (int32_t l = 0; l < side; ++l) {
        Cell* row = grid.row(y0 + l) + (int64_t(x0) - grid.minX());
        std::fill(row, row + side, c);
    }
}

// ---------------------------------------------------------------------------------------
// The parts.

struct Rect {
    int64_t x0, x1, y0, y1;
};

bool Intersects(const Rect& a, const Rect& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Block rectangles of one part, with neighbours along a row merged, so that a part in writer
// order holds about one rectangle per row of blocks.
class Coverage {
  public:
    static constexpr size_t kMaxRects = 4096;

    void add(const Rect& r) {
        if (!any_) {
            box_ = r;
            any_ = true;
        } else {
            box_ = Rect{std::min(box_.x0, r.x0), std::max(box_.x1, r.x1), std::min(box_.y0, r.y0),
                        std::max(box_.y1, r.y1)};
        }
        if (coarse_)
            return;
        if (!rects_.empty()) {
            Rect& last = rects_.back();
            if (last.y0 == r.y0 && last.y1 == r.y1 && last.x1 + 1 == r.x0) {
                last.x1 = r.x1;
                return;
            }
        }
        if (rects_.size() == kMaxRects) {
            coarse_ = true; // too scattered: only the box is kept
            rects_.clear();
            return;
        }
        rects_.push_back(r);
    }

    bool overlaps(const Coverage& other) const {
        if (!any_ || !other.any_ || !Intersects(box_, other.box_))
            return false;
        if (coarse_ || other.coarse_)
            return true;
        std::vector<Rect> mine, theirs;
        for (const Rect& r : rects_)
            if (Intersects(r, other.box_))
                mine.push_back(r);
        for (const Rect& r : other.rects_)
            if (Intersects(r, box_))
                theirs.push_back(r);
        if (mine.size() * theirs.size() > (size_t(1) << 20))
            return true; // not worth finding out
        for (const Rect& a : mine)
            for (const Rect& b : theirs)
                if (Intersects(a, b))
                    return true;
        return false;
    }

  private:
    std::vector<Rect> rects_;
    Rect box_{};
    bool any_ = false;
    bool coarse_ = false;
};

struct Part {
    uint64_t begin = 0, end = 0;

    // First pass.
    int64_t lines = 0;
    bool trouble = false;     // a line the first pass cannot accept; lines after it not seen
    int64_t troubleLine = 0;  // counted within the part, from 1
    int64_t cells = 0;        // of its block lines, overlaps counted
    bool anyCell = false;
    int64_t minX = kInt32Max, maxX = kInt32Min, minY = kInt32Max, maxY = kInt32Min;
    Coverage coverage;
    bool hasUnmatched = false;              // a block line whose counts match no combination
    std::optional<uint64_t> lastMatchedAt;  // offset of its last block line whose counts match

    // Second pass.
    int64_t firstLine = 0;    // number of the line before the part's first
    int64_t cellsBefore = 0;  // cells of the earlier parts
    int64_t stopAfter = INT64_MAX; // lines of the part to read
    int level = 0;            // parts of one level are written at once, levels in order
    uint8_t carriedCode = 0;  // the values decoded last before the part
    int32_t carriedHeight = 0;
    std::string error;
};

// Runs work(i, worker) for every i in [0, n) on up to `threads` threads, the caller's one of
// them (worker 0), each taking the next i that is left, and passes on the first exception any
// of them threw. Worker numbers are below `threads`.
template <typename Work> void RunOnThreads(size_t n, unsigned threads, Work work) {
    std::vector<std::exception_ptr> errors(n);
    std::atomic<size_t> next{0};
    auto drain = [&](unsigned worker) {
        for (size_t i; (i = next.fetch_add(1)) < n;) {
            try {
                work(i, worker);
            } catch (...) {
                errors[i] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> helpers;
    try {
        const size_t wanted = std::min<size_t>(n, threads);
        helpers.reserve(wanted > 0 ? wanted - 1 : 0);
        while (helpers.size() + 1 < wanted)
            helpers.emplace_back(drain, unsigned(helpers.size() + 1));
    } catch (const std::exception&) {
        // Short of threads (or of memory for their stacks): those that started do the work.
    }
    drain(0);
    for (std::thread& t : helpers)
        t.join();
    for (const std::exception_ptr& e : errors)
        if (e)
            std::rethrow_exception(e);
}

// ---------------------------------------------------------------------------------------
// The first pass: bounds and rectangles from the first seven fields of each line whose last
// field is a number. The rest of a line is checked by the second pass.

void ScanPart(const ByteSource& source, Part& part, const ElevdumpReadLimits& limits,
              size_t capacity, std::vector<char>& buffer) {
    const int64_t maxCells = MaxCells(limits);
    // Returns false when the line is trouble.
    auto block = [&](const BlockHead& b, uint64_t offset) {
        const int64_t side = b.side();
        if (side <= 0)
            return true;
        if (side > 65536 || side * side > maxCells)
            return false;
        const int64_t x0 = CellOfPage(b.px, b.ox);
        const int64_t y0 = CellOfPage(b.py, b.oy);
        part.cells += side * side;
        if (x0 < kInt32Min || x0 + side - 1 > kInt32Max || y0 < kInt32Min ||
            y0 + side - 1 > kInt32Max || part.cells > limits.maxTotalBlockCells)
            return false;
        part.anyCell = true;
        part.minX = std::min(part.minX, x0);
        part.maxX = std::max(part.maxX, x0 + side - 1);
        part.minY = std::min(part.minY, y0);
        part.maxY = std::max(part.maxY, y0 + side - 1);
        part.coverage.add(Rect{x0, x0 + side - 1, y0, y0 + side - 1});
        if (b.matched())
            part.lastMatchedAt = offset;
        else
            part.hasUnmatched = true;
        return true;
    };
    auto troubleHere = [&] {
        part.trouble = true;
        part.troubleLine = part.lines;
    };

    LineChunks chunks(source, part.begin, part.end, capacity, buffer);
    LineChunks::Run run;
    while (chunks.next(run)) {
        if (run.longLine) {
            ++part.lines;
            const LongLine line = ExamineLine(source, run.offset, part.end, capacity, 0);
            if (line.kind == LongLine::Fail || (line.kind == LongLine::Block &&
                                                !block(line.head, run.offset))) {
                troubleHere();
                return;
            }
            chunks.resumeAt(line.end);
            continue;
        }
        const char* p = run.begin;
        const char* const end = run.end;
        while (p < end) {
            ++part.lines;
            const char* const cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)));
            const char* const lineStart = p;
            p = cr + 1 + (cr[1] == '\n');
            if (size_t(cr - lineStart) == kHeader.size() &&
                std::memcmp(lineStart, kHeader.data(), kHeader.size()) == 0)
                continue;
            const char* last = cr;
            while (last > lineStart && last[-1] != ' ')
                --last;
            if (!decimal::ScanField<true>(last).isNumber)
                continue; // skipped, or refused by the second pass
            int64_t head[7];
            const char* q = lineStart;
            int fields = 0;
            for (; fields < 7; ++fields) {
                const Field f = decimal::ScanField<true>(q);
                if (!f.isNumber || (f.endsLine && fields < 6))
                    break;
                head[fields] = f.value;
                q = f.next;
            }
            if (fields < 7 ||
                !block(BlockHead{head[0], head[1], head[2], head[3], head[4], head[5], head[6]},
                       run.offset + uint64_t(lineStart - run.begin))) {
                troubleHere();
                return;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// The second pass: every check of the format, and the blocks written into the grid (or, without
// a grid, only the checks).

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

class PartReader {
  public:
    PartReader(const ByteSource& source, const ElevdumpReadLimits& limits, CellGrid* grid,
               size_t capacity, Part& part, std::vector<char>& buffer)
        : source_(source), limits_(limits), grid_(grid), capacity_(capacity), part_(part),
          buffer_(buffer),
          line_(part.firstLine), totalCells_(part.cellsBefore),
          currentCode_(part.carriedCode), currentHeight_(part.carriedHeight) {}

    // Returns false, with part.error set, at the part's first wrong line.
    bool read() {
        LineChunks chunks(source_, part_.begin, part_.end, capacity_, buffer_);
        LineChunks::Run run;
        const int64_t lastLine =
            part_.stopAfter == INT64_MAX ? INT64_MAX : part_.firstLine + part_.stopAfter;
        while (line_ < lastLine && chunks.next(run)) {
            if (run.longLine) {
                uint64_t next = 0;
                if (!readLongLine(run.offset, next))
                    return false;
                chunks.resumeAt(next);
                continue;
            }
            if (!readRun(run.begin, run.end, lastLine))
                return false;
        }
        return true;
    }

  private:
    bool fail(std::string message) {
        part_.error = std::move(message);
        return false;
    }
    bool readLongLine(uint64_t offset, uint64_t& next);
    bool readRun(const char* p, const char* end, int64_t lastLine);
    void writeBlock(int32_t x0, int32_t y0, int32_t side, bool codesPerCell, uint8_t code,
                    bool heightsPerCell, int32_t height);

    const ByteSource& source_;
    const ElevdumpReadLimits& limits_;
    CellGrid* grid_;
    const size_t capacity_;
    Part& part_;
    std::vector<char>& buffer_;
    int64_t line_;
    int64_t totalCells_;
    uint8_t currentCode_;
    int32_t currentHeight_;
    ValueBuffer<uint8_t> codes_;
    ValueBuffer<int32_t> heights_;
};

bool PartReader::readLongLine(uint64_t offset, uint64_t& next) {
    ++line_;
    const LongLine verdict = ExamineLine(source_, offset, part_.end, capacity_, line_);
    next = verdict.end;
    if (verdict.kind == LongLine::Fail)
        return fail(verdict.error);
    if (verdict.kind == LongLine::Skip)
        return true;
    int64_t x0 = 0, y0 = 0;
    std::string refused = CheckBlock(verdict.head, line_, limits_, totalCells_, x0, y0);
    if (!refused.empty())
        return fail(std::move(refused));
    const int32_t side = static_cast<int32_t>(verdict.head.side());
    if (verdict.head.matched()) {
        if (grid_ != nullptr)
            ApplyLongLine(source_, offset, part_.end, capacity_, verdict, int32_t(x0), int32_t(y0),
                          *grid_);
        currentCode_ = verdict.lastCode;
        currentHeight_ = verdict.lastHeight;
    } else if (grid_ != nullptr) {
        Cell c = kDecode.cells[currentCode_];
        c.height = currentHeight_;
        FillBlock(*grid_, int32_t(x0), int32_t(y0), side, c);
    }
    return true;
}

bool PartReader::readRun(const char* p, const char* const end, int64_t lastLine) {
    constexpr size_t kHeaderLineSize = 19; // the header and its CR
    while (p < end && line_ < lastLine) {
        ++line_;
        if (*p == 'e' && size_t(end - p) >= kHeaderLineSize &&
            std::memcmp(p, kHeader.data(), kHeader.size()) == 0 && p[18] == '\r') {
            p += kHeaderLineSize + (p[19] == '\n');
            continue;
        }

        // Fields 1 to 7: px, py, ox, oy, h, A, H.
        int64_t head[7];
        int fields = 0;
        Field f;
        bool skip = false;
        for (;;) {
            f = decimal::ScanField<true>(p);
            p = f.next;
            if (!f.isNumber) {
                if (f.endsLine) {
                    skip = true; // the last field is empty or not a number
                    break;
                }
                return fail(NotANumberMessage(line_, fields + 1));
            }
            head[fields++] = f.value;
            if (f.endsLine || fields == 7)
                break;
        }
        if (skip)
            continue;
        if (fields < 7)
            return fail(TooFewFieldsMessage(line_, fields));

        const BlockHead b{head[0], head[1], head[2], head[3], head[4], head[5], head[6]};
        const int64_t countA = b.countA, countH = b.countH;
        const int64_t sideSquared = b.sideSquared();
        const bool attrsPerCell = b.attrsPerCell();
        const bool heightsPerCell = b.heightsPerCell();
        const bool matched = b.matched();
        const bool keepValues =
            matched && b.h > 0 && sideSquared <= limits_.maxGridCells && sideSquared <= kMaxGridCells;

        int64_t valueFields = 0;
        uint8_t firstCode = 0, lastCode = 0;
        int32_t firstHeight = 0, lastHeight = 0;
        if (!f.endsLine) {
            if (keepValues) {
                // A whole line is in the run, so it holds at most one value per two bytes.
                const size_t room = size_t(end - p) / 2 + 1;
                if (attrsPerCell) {
                    uint8_t* const start = codes_.reserve(std::min<size_t>(size_t(countA), room));
                    uint8_t* const out =
                        ScanValueRun<true>(p, f, valueFields, countA, start, AttributeByte);
                    if (valueFields > 0)
                        lastCode = out[-1];
                } else {
                    f = decimal::ScanField<true>(p);
                    p = f.next;
                    if (f.isNumber) {
                        firstCode = lastCode = AttributeByte(f.value);
                        ++valueFields;
                    }
                }
                if (f.isNumber && !f.endsLine) {
                    if (heightsPerCell) {
                        int32_t* const start =
                            heights_.reserve(std::min<size_t>(size_t(countH), room));
                        int32_t* const out =
                            ScanValueRun<true>(p, f, valueFields, countA + countH, start,
                                         [](int32_t value) { return value; });
                        if (valueFields > countA)
                            lastHeight = out[-1];
                    } else {
                        f = decimal::ScanField<true>(p);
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
                f = decimal::ScanField<true>(p);
                p = f.next;
                if (f.isNumber)
                    ++valueFields;
            }
            if (!f.isNumber) {
                if (f.endsLine)
                    continue; // the last field is empty or not a number
                return fail(NotANumberMessage(line_, 7 + valueFields + 1));
            }
        }

        if (matched && valueFields < countA + countH)
            return fail(CountsMessage(line_, valueFields, b));
        if (b.h <= 0)
            continue; // a block without cells

        int64_t x0 = 0, y0 = 0;
        std::string refused = CheckBlock(b, line_, limits_, totalCells_, x0, y0);
        if (!refused.empty())
            return fail(std::move(refused));
        const int32_t side = static_cast<int32_t>(b.side());
        if (matched) {
            if (grid_ != nullptr)
                writeBlock(int32_t(x0), int32_t(y0), side, attrsPerCell, firstCode, heightsPerCell,
                           firstHeight);
            currentCode_ = lastCode;
            currentHeight_ = lastHeight;
        } else if (grid_ != nullptr) {
            Cell c = kDecode.cells[currentCode_];
            c.height = currentHeight_;
            FillBlock(*grid_, int32_t(x0), int32_t(y0), side, c);
        }
    }
    return true;
}

void PartReader::writeBlock(int32_t x0, int32_t y0, int32_t side, bool codesPerCell, uint8_t code,
                            bool heightsPerCell, int32_t height) {
    WriteBlockCells(*grid_, x0, y0, side, codesPerCell, code, codes_.data(), heightsPerCell,
                    height, heights_.data());
}

// ---------------------------------------------------------------------------------------
// The file's start, and where it is cut.

struct FirstLine {
    TextKind kind = TextKind::Neither;
    uint64_t next = 0; // offset of the line after it
};

FirstLine ReadFirstLine(const ByteSource& source) {
    const uint64_t size = source.size();
    // Empty lines in front of the first line vanish.
    uint64_t pos = 0;
    char window[1 << 12];
    while (pos < size) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof window, size - pos));
        source.readAt(pos, window, n);
        size_t i = 0;
        bool readOn = false;
        while (i < n && window[i] == '\r') {
            if (i + 1 < n) {
                i += window[i + 1] == '\n' ? 2 : 1;
            } else if (pos + n == size) {
                i += 1;
            } else {
                readOn = true; // whether an LF follows this CR is in the next window
                break;
            }
        }
        pos += i;
        if (!readOn && i < n)
            break;
    }
    FirstLine first;
    char line[64];
    const size_t n = static_cast<size_t>(std::min<uint64_t>(sizeof line, size - pos));
    if (n == 0)
        return first;
    source.readAt(pos, line, n);
    const char* cr = static_cast<const char*>(std::memchr(line, '\r', n));
    if (cr == nullptr && pos + n < size)
        return first; // longer than either header
    const size_t length = cr != nullptr ? size_t(cr - line) : n;
    const std::string_view text(line, length);
    if (text == kHeader)
        first.kind = TextKind::Elevdump;
    else if (text == kFragmentHeader)
        first.kind = TextKind::Fragment;
    first.next = pos + length;
    if (cr != nullptr) {
        ++first.next;
        if (length + 1 < n ? line[length + 1] == '\n' : false)
            ++first.next;
    }
    return first;
}

// The first line start at or after `from`, or the end of the source.
uint64_t LineStartFrom(const ByteSource& source, uint64_t from) {
    const uint64_t size = source.size();
    // Lines are short: a small window first, larger ones while no line end turns up.
    char window[1 << 16];
    size_t windowBytes = 1 << 10;
    for (uint64_t pos = from; pos < size; windowBytes = std::min(sizeof window, windowBytes * 4)) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(windowBytes, size - pos));
        source.readAt(pos, window, n);
        const char* cr = static_cast<const char*>(std::memchr(window, '\r', n));
        if (cr == nullptr) {
            pos += n;
            continue;
        }
        const uint64_t at = pos + uint64_t(cr - window);
        if (at + 1 >= size)
            return size;
        char after;
        source.readAt(at + 1, &after, 1);
        return at + 1 + (after == '\n');
    }
    return size;
}

constexpr unsigned kPartsPerThread = 4;

std::vector<Part> CutIntoParts(const ByteSource& source, uint64_t begin, unsigned partsWanted,
                               uint64_t minPartBytes) {
    const uint64_t size = source.size();
    const uint64_t bytes = size - begin;
    const uint64_t byBytes = std::max<uint64_t>(1, bytes / std::max<uint64_t>(minPartBytes, 1));
    const uint64_t count = std::max<uint64_t>(1, std::min<uint64_t>(partsWanted, byBytes));
    std::vector<Part> parts;
    uint64_t start = begin;
    for (uint64_t i = 1; i <= count && start < size; ++i) {
        // Each search starts after the last cut, so that the whole file is searched at most
        // once even when one line runs through many nominal cuts.
        const uint64_t end =
            i == count ? size : LineStartFrom(source, std::max(start, begin + bytes / count * i));
        if (end > start) {
            Part part;
            part.begin = start;
            part.end = end;
            parts.push_back(std::move(part));
            start = end;
        }
    }
    if (parts.empty()) { // the header alone
        Part part;
        part.begin = part.end = size;
        parts.push_back(std::move(part));
    }
    return parts;
}

// The values decoded last on the line at offset, a matched block line.
void CarriedOfLine(const ByteSource& source, uint64_t offset, uint64_t end, size_t capacity,
                   uint8_t& code, int32_t& height) {
    const LongLine line = ExamineLine(source, offset, end, capacity, 0);
    code = line.lastCode;
    height = line.lastHeight;
}

ElevdumpReadResult ReadParts(const ByteSource& source, std::vector<Part>& parts,
                             const ElevdumpReadLimits& limits, size_t capacity, unsigned threads) {
    // One buffer per worker, for all the parts it takes in both passes.
    std::vector<std::vector<char>> buffers(threads);
    RunOnThreads(parts.size(), threads, [&](size_t i, unsigned worker) {
        ScanPart(source, parts[i], limits, capacity, buffers[worker]);
    });

    // Each part's lines and cells follow those of the parts before it. The first part whose
    // first pass stopped, or whose cells go over the limit, is the last that needs reading.
    size_t lastPart = parts.size() - 1;
    bool trouble = false;
    int64_t lines = 1; // the header
    int64_t cells = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        Part& part = parts[i];
        part.firstLine = lines;
        part.cellsBefore = cells;
        lines += part.lines;
        cells += part.cells;
        if (part.trouble || cells > limits.maxTotalBlockCells) {
            if (part.trouble)
                part.stopAfter = part.troubleLine;
            lastPart = i;
            trouble = true;
            break;
        }
    }

    int64_t minX = kInt32Max, maxX = kInt32Min, minY = kInt32Max, maxY = kInt32Min;
    bool anyCell = false;
    for (const Part& part : parts) {
        if (!part.anyCell)
            continue;
        anyCell = true;
        minX = std::min(minX, part.minX);
        maxX = std::max(maxX, part.maxX);
        minY = std::min(minY, part.minY);
        maxY = std::max(maxY, part.maxY);
    }
    const int64_t width = maxX - minX + 1;
    const int64_t height = maxY - minY + 1;
    const int64_t maxCells = MaxCells(limits);
    const bool tooLarge =
        anyCell && (width > maxCells || height > maxCells || width * height > maxCells);

    ElevdumpReadResult result;
    const size_t readParts = lastPart + 1;
    auto firstError = [&]() -> const std::string* {
        for (size_t i = 0; i < readParts; ++i)
            if (!parts[i].error.empty())
                return &parts[i].error;
        return nullptr;
    };

    if (trouble || !anyCell || tooLarge) {
        // No grid: the parts are only checked, and the first wrong line decides the message.
        // Only when every line is right do the missing cells or the size decide it.
        RunOnThreads(readParts, threads, [&](size_t i, unsigned worker) {
            PartReader(source, limits, nullptr, capacity, parts[i], buffers[worker]).read();
        });
        if (const std::string* error = firstError())
            result.error = *error;
        else if (trouble) // cannot happen: the second pass refuses every line the first does
            result.error = NotRead("a line could not be read.");
        else if (!anyCell)
            result.error = NotRead("it has the elevdump header but no cell.");
        else
            result.error = NotRead("its cells span " + std::to_string(width) + " x " +
                                   std::to_string(height) + " cells, more than the " +
                                   std::to_string(maxCells) + " cells a map may have.");
        return result;
    }

    // A part comes after every earlier part whose blocks it overlaps.
    int levels = 1;
    for (size_t j = 0; j < parts.size(); ++j) {
        for (size_t i = 0; i < j; ++i)
            if (parts[i].level >= parts[j].level && parts[i].coverage.overlaps(parts[j].coverage))
                parts[j].level = parts[i].level + 1;
        levels = std::max(levels, parts[j].level + 1);
    }
    // A block line whose counts match nothing takes the values the line before decoded last.
    for (size_t j = 0; j < parts.size(); ++j) {
        if (!parts[j].hasUnmatched)
            continue;
        for (size_t i = j; i-- > 0;) {
            if (parts[i].lastMatchedAt) {
                CarriedOfLine(source, *parts[i].lastMatchedAt, parts[i].end, capacity,
                              parts[j].carriedCode, parts[j].carriedHeight);
                break;
            }
        }
    }

    CellGrid grid(GridBounds{static_cast<int32_t>(minX), static_cast<int32_t>(maxX),
                             static_cast<int32_t>(minY), static_cast<int32_t>(maxY)});
    for (int level = 0; level < levels; ++level) {
        std::vector<size_t> now;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].level == level)
                now.push_back(i);
        RunOnThreads(now.size(), threads, [&](size_t k, unsigned worker) {
            PartReader(source, limits, &grid, capacity, parts[now[k]], buffers[worker]).read();
        });
    }
    if (const std::string* error = firstError()) {
        result.error = *error;
        return result;
    }
    result.grid = std::move(grid);
    return result;
}

} // namespace

unsigned DefaultFileThreads() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores, 1u, kMaxReadThreads);
}

TextKind DetectSourceKind(const ByteSource& source, uint64_t* afterFirstLine) {
    const FirstLine first = ReadFirstLine(source);
    if (afterFirstLine != nullptr)
        *afterFirstLine = first.next;
    return first.kind;
}

ElevdumpReadResult ReadElevdumpSource(const ByteSource& source,
                                      const ElevdumpFileReadOptions& options) {
    try {
        const FirstLine first = ReadFirstLine(source);
        if (first.kind != TextKind::Elevdump)
            return ElevdumpReadResult{std::nullopt, kNotElevdumpMessage};
        const unsigned threads =
            std::clamp(options.threads == 0 ? DefaultFileThreads() : options.threads, 1u,
                       kMaxReadThreads);
        // A few parts per thread, so that a thread the machine holds up delays little.
        const unsigned partsWanted = threads == 1 ? 1 : threads * kPartsPerThread;
        std::vector<Part> parts =
            CutIntoParts(source, first.next, partsWanted, options.minPartBytes);
        return ReadParts(source, parts, options.limits, options.chunkBytes, threads);
    } catch (const SourceReadError& e) {
        return ElevdumpReadResult{std::nullopt, e.what()};
    }
}

} // namespace elev
