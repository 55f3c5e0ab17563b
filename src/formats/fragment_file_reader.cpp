#include "formats/fragment_file_reader.h"

#include "formats/decimal_field.h"
#include "formats/fragment_messages.h"
#include "formats/elevdump_file_reader.h"
#include "formats/line_chunks.h"
#include "formats/cell_tiles.h"
#include "formats/stream_piece.h"
#include "formats/text_kind.h"
#include "model/cell_record.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <cstring>
#include <string>
#include <vector>

namespace elev {

namespace {

using fragment_text::LineText;
using fragment_text::NotRead;

// One line of a fragment as the checks see it: skipped, or its field count (at most 7) and
// its first five fields.
struct FragmentLine {
    bool skip = false;
    int fields = 0;
    decimal::Field values[5];
};

// The verdict on a line; fills cell when it describes one.
std::string CheckLine(const FragmentLine& l, int64_t line, CellRecord& cell) {
    if (l.fields < 5)
        return NotRead(LineText(line) + " has " + std::to_string(l.fields) +
                       (l.fields == 1 ? " field" : " fields") + "; a cell line needs at least 5.");
    int32_t v[5];
    for (int k = 0; k < 5; ++k) {
        if (!l.values[k].isNumber)
            return NotRead(LineText(line) + ": field " + std::to_string(k + 1) +
                           " is not a number.");
        v[k] = l.values[k].value;
    }
    if (v[0] < 0 || v[1] < 0)
        return NotRead(LineText(line) + ": the cell's column and row must not be negative (" +
                       std::to_string(v[0]) + ", " + std::to_string(v[1]) + ").");
    if (v[3] > 255 || v[3] < 0)
        return NotRead(LineText(line) + ": the texture " + std::to_string(v[3]) +
                       " is not within 0 to 255.");
    if (v[4] > 255 || v[4] < 0)
        return NotRead(LineText(line) + ": the rotation " + std::to_string(v[4]) +
                       " is not within 0 to 255.");
    cell.x = v[0];
    cell.y = v[1];
    cell.height = v[2];
    cell.texture = static_cast<uint8_t>(v[3]);
    cell.rotation = static_cast<uint8_t>(v[4]);
    cell.hole = l.fields == 6; // whatever the sixth field says
    return {};
}

// A line [p, cr) that is in memory, with a line end at cr.
FragmentLine LineInMemory(const char* p, const char* cr) {
    FragmentLine l;
    const size_t length = size_t(cr - p);
    if ((length == kFragmentHeader.size() &&
         std::memcmp(p, kFragmentHeader.data(), length) == 0) ||
        length == 0 || cr[-1] == ' ') {
        l.skip = true; // a header, or an empty last field
        return l;
    }
    l.fields = 1;
    for (const char* b = p; l.fields <= 6; ++b) {
        b = static_cast<const char*>(std::memchr(b, ' ', size_t(cr - b)));
        if (b == nullptr)
            break;
        ++l.fields;
    }
    if (l.fields < 5)
        return l;
    const char* q = p;
    for (int k = 0; k < 5; ++k) {
        l.values[k] = decimal::ScanField<true>(q);
        q = l.values[k].next;
        if (!l.values[k].isNumber)
            break;
    }
    return l;
}

// A line too long for the buffer, read field by field; sets next to the next line's offset.
FragmentLine LongLine(const ByteSource& source, uint64_t offset, size_t capacity,
                      uint64_t& next) {
    FragmentLine l;
    if (IsLineAt(source, offset, source.size(), kFragmentHeader, next)) {
        l.skip = true;
        return l;
    }
    FieldStream stream(source, offset, source.size(), capacity);
    int count = 0;
    for (;;) {
        const FieldStream::Field f = stream.next();
        if (count < 5)
            l.values[count] = f;
        ++count;
        if (f.endsLine) {
            l.skip = f.empty;
            break;
        }
    }
    next = stream.offset();
    l.fields = std::min(count, 7);
    return l;
}

// Goes through the lines from begin, handing each cell to take in file order; stops at the
// first wrong line and returns its message. `line` is the number of the line before them (1,
// the header, for a whole file), and leaves as that of the last line gone through.
template <typename Take>
std::string ForEachCell(const ByteSource& source, uint64_t begin, size_t capacity, int64_t& line,
                        Take take) {
    std::vector<char> buffer;
    LineChunks chunks(source, begin, source.size(), capacity, buffer);
    LineChunks::Run run;
    CellRecord cell;
    auto visit = [&](const FragmentLine& l) -> std::string {
        ++line;
        if (l.skip)
            return {};
        std::string error = CheckLine(l, line, cell);
        if (error.empty())
            take(cell);
        return error;
    };
    while (chunks.next(run)) {
        if (run.longLine) {
            uint64_t next = 0;
            std::string error = visit(LongLine(source, run.offset, capacity, next));
            if (!error.empty())
                return error;
            chunks.resumeAt(next);
            continue;
        }
        for (const char* p = run.begin; p < run.end;) {
            const char* const cr = static_cast<const char*>(std::memchr(p, '\r', size_t(run.end - p)));
            std::string error = visit(LineInMemory(p, cr));
            if (!error.empty())
                return error;
            p = cr + 1 + (cr[1] == '\n');
        }
    }
    return {};
}

// The refusal of a fragment whose cells reach column maxI and row maxJ (-1 when it has none),
// or nothing when a block may hold them.
std::string RefusedSpan(int64_t maxI, int64_t maxJ, int64_t maxBlockCells) {
    if (maxI < 0)
        return NotRead("it has the fragment header but no cell.");
    const int64_t width = maxI + 1;
    const int64_t height = maxJ + 1;
    if (width * height > maxBlockCells)
        return NotRead("its cells span " + std::to_string(width) + " x " + std::to_string(height) +
                       " cells, more than the " + std::to_string(maxBlockCells) +
                       " cells a block may have.");
    return {};
}

Cell CellOf(const CellRecord& r) {
    Cell c;
    c.height = r.height;
    c.texture = r.texture;
    c.rotation = r.rotation;
    c.hole = r.hole;
    return c;
}

} // namespace

FragmentReadResult ReadFragmentSource(const ByteSource& source, int64_t maxBlockCells,
                                      size_t chunkBytes) {
    try {
        uint64_t begin = 0;
        if (DetectSourceKind(source, &begin) != TextKind::Fragment)
            return FragmentReadResult{std::nullopt, kNotElevdumpMessage};
        maxBlockCells = std::min(maxBlockCells, kMaxGridCells);

        int64_t maxI = -1, maxJ = -1;
        int64_t line = 1;
        std::string error = ForEachCell(source, begin, chunkBytes, line, [&](const CellRecord& r) {
            maxI = std::max<int64_t>(maxI, r.x);
            maxJ = std::max<int64_t>(maxJ, r.y);
        });
        if (!error.empty())
            return FragmentReadResult{std::nullopt, std::move(error)};
        if (std::string refused = RefusedSpan(maxI, maxJ, maxBlockCells); !refused.empty())
            return FragmentReadResult{std::nullopt, std::move(refused)};
        CellGrid block = CellGrid::block(static_cast<int32_t>(maxI + 1), static_cast<int32_t>(maxJ + 1));
        line = 1;
        ForEachCell(source, begin, chunkBytes, line, [&](const CellRecord& r) {
            block.at(r.x, r.y) = CellOf(r);
        });
        return FragmentReadResult{std::move(block), {}};
    } catch (const SourceReadError& e) {
        return FragmentReadResult{std::nullopt, e.what()};
    }
}

FragmentReadResult ReadFragmentStream(ByteStream& stream, std::string rest, bool ended,
                                     int64_t maxBlockCells, size_t streamBytes) {
    maxBlockCells = std::min(maxBlockCells, kMaxGridCells);
    // One pass, a piece after another: the cells go into tiles while their span fits in a
    // block, and the lines are only checked once it does not.
    CellTiles tiles;
    std::optional<TileCursor> cursor(std::in_place, tiles);
    int64_t maxI = -1, maxJ = -1;
    int64_t line = 1;
    StreamPiece pieces[2];
    StreamPiece* now = &pieces[0];
    StreamPiece* next = &pieces[1];
    now->take(rest, ended);
    for (;;) {
        now->fill(stream, streamBytes);
        if (now->lineTooLong())
            return FragmentReadResult{
                std::nullopt, NotRead(LineText(line + 1) + " is longer than the " +
                                      std::to_string(kMaxStreamLineBytes) +
                                      " bytes a line read from a stream may have.")};
        const LineEndedByteSource source(now->lines());
        std::string error = ForEachCell(source, 0, size_t(1) << 19, line, [&](const CellRecord& r) {
            if (r.x > maxI || r.y > maxJ) {
                maxI = std::max<int64_t>(maxI, r.x);
                maxJ = std::max<int64_t>(maxJ, r.y);
                if (cursor && (maxI + 1) * (maxJ + 1) > maxBlockCells) {
                    cursor.reset();
                    tiles.clear();
                }
            }
            if (cursor)
                cursor->at(r.x, r.y) = CellOf(r);
        });
        if (!error.empty())
            return FragmentReadResult{std::nullopt, std::move(error)};
        if (now->last())
            break;
        next->takeRest(*now);
        std::swap(now, next);
    }
    for (StreamPiece& p : pieces)
        p = StreamPiece();
    if (std::string refused = RefusedSpan(maxI, maxJ, maxBlockCells); !refused.empty())
        return FragmentReadResult{std::nullopt, std::move(refused)};
    CellGrid block = CellGrid::block(static_cast<int32_t>(maxI + 1), static_cast<int32_t>(maxJ + 1));
    tiles.moveInto(block, 1);
    return FragmentReadResult{std::move(block), {}};
}

} // namespace elev
