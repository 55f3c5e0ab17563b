// The line checks of the chunked elevdump readers, the lines too long for a chunk, and the
// first pass over a part.

#include "formats/elevdump_parts.h"

#include "formats/decimal_field.h"
#include "formats/line_chunks.h"
#include "model/page.h"

#include <cstring>

namespace elev::elevdump_parts {

using decimal::Field;
using namespace elevdump_lines;

// The checks of a block with cells that come after its fields are read; adds its cells to
// totalCells. Returns the reason it is refused, or an empty text.
LongLine ExamineLine(const ByteSource& source, uint64_t offset, uint64_t rangeEnd, size_t capacity,
                     int64_t line) {
    LongLine out;
    // A header line is passed over, since out still has its default kind, Skip.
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
    // Stops after the seventh number or at the line's end. A field that is no number skips the
    // line when it is the last one and refuses it otherwise: "1 2 x" is skipped, while "1 2 x 4"
    // fails at field 3.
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
        // One value can fill several of these, so the tests are not chained. With countA 4 and
        // countH 1, value 1 is firstCode, value 4 is lastCode and value 5 is both heights.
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
    // Values beyond the two counts are let through, and a line whose counts match no combination
    // is not held to them at all.
    if (b.matched() && valueFields < b.countA + b.countH)
        return finish(LongLine::Fail, CountsMessage(line, valueFields, b));
    if (b.h <= 0)
        return finish(LongLine::Skip);
    return finish(LongLine::Block);
}

// Streams the line a second time, because the verdict keeps just the first and last value of each
// list. It expects a matched line that ExamineLine returned as Block, and checks no field again.
void ApplyLongLine(const ByteSource& source, uint64_t offset, uint64_t rangeEnd, size_t capacity,
                   const LongLine& verdict, int32_t x0, int32_t y0, const BlockTarget& target) {
    const BlockHead& b = verdict.head;
    const int64_t side = b.side();
    const Cell* const table = kDecode.cells.data();
    // Without rows the tiles are dereferenced, so the target must be active; readLongLine tests
    // that before the call.
    std::optional<TileCursor> tiles;
    if (!target.rows.any())
        tiles.emplace(*target.tiles);
    // The lists run row by row: with side 4, element 6 is the cell at x0 + 2, y0 + 1.
    auto cellAt = [&](int64_t e) -> Cell& {
        if (tiles)
            return tiles->at(x0 + e % side, y0 + e / side);
        return *target.rows.at(x0 + e % side, y0 + e / side);
    };
    FieldStream fields(source, offset, rangeEnd, capacity);
    for (int i = 0; i < 7; ++i)
        fields.next();
    if (b.attrsPerCell()) {
        for (int64_t e = 0; e < b.countA; ++e) {
            Cell c = table[AttributeByte(fields.next().value)];
            // This height stands when the block has a single one; a list of heights overwrites it
            // below.
            c.height = verdict.firstHeight;
            cellAt(e) = c;
        }
    } else {
        // The code is already in the verdict, but its field must be read past so that the next one
        // is the first height.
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

void BlockTarget::fillBlock(int32_t x0, int32_t y0, int32_t side, Cell c) const {
    if (tiles != nullptr) {
        tiles->fillBlock(x0, y0, side, c);
        return;
    }
    for (int32_t l = 0; l < side; ++l) {
        Cell* row = rows.at(x0, int64_t(y0) + l);
        std::fill(row, row + side, c);
    }
}

namespace {

// Both ends belong to a rectangle, so 0..3 and 4..7 do not meet, while 0..4 and 4..7 do.
bool Intersects(const Rect& a, const Rect& b) {
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

} // namespace

void Coverage::add(const Rect& r) {
    if (!any_) {
        box_ = r;
        any_ = true;
    } else {
        box_ = Rect{std::min(box_.x0, r.x0), std::max(box_.x1, r.x1), std::min(box_.y0, r.y0),
                    std::max(box_.y1, r.y1)};
    }
    // The box above keeps growing after the list is given up, because overlaps() still relies on
    // it.
    if (coarse_)
        return;
    if (!rects_.empty()) {
        // Compares with the last rectangle alone, so blocks merge when they come left to right
        // without a gap: 0..3 followed by 4..7 on the same rows becomes 0..7.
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

bool Coverage::overlaps(const Coverage& other) const {
    if (!any_ || !other.any_ || !Intersects(box_, other.box_))
        return false;
    // Without a list, yes is the cautious answer: it makes PartsPass::write put the two parts in
    // order, which costs parallel work but leaves the cells right.
    if (coarse_ || other.coarse_)
        return true;
    // Rectangles that meet lie inside both boxes, so leaving out those that miss the other's box
    // loses no pair.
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

void ScanPart(const ByteSource& source, Part& part, const ElevdumpReadLimits& limits,
              size_t capacity, std::vector<char>& buffer) {
    const int64_t maxCells = MaxCells(limits);
    // Returns false when the line is trouble.
    auto block = [&](const BlockHead& b, uint64_t offset) {
        const int64_t side = b.side();
        // Such a line covers no cell and is not noted as the last matched one, so it has no part
        // in the carried values.
        if (side <= 0)
            return true;
        // The side is bounded first, which keeps its square at 2^32 or less.
        if (side > 65536 || side * side > maxCells)
            return false;
        const int64_t x0 = CellOfPage(b.px, b.ox);
        const int64_t y0 = CellOfPage(b.py, b.oy);
        // Counted before the tests, so the sum includes a block that is then refused. The limit is
        // tested here against this part alone; PartsPass::scan tests the running sum over the
        // parts.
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
        // The offset lets CarriedOfLine find the values a later part starts with, without this
        // pass decoding the lists.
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
            // The line number 0 is harmless, as the message is dropped here; the second pass words
            // it with the real number.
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
            // Steps over CR LF or a lone CR. The search above has no case for a missing CR, so
            // every line of a run must end in one.
            p = cr + 1 + (cr[1] == '\n');
            if (size_t(cr - lineStart) == kHeader.size() &&
                std::memcmp(lineStart, kHeader.data(), kHeader.size()) == 0)
                continue;
            // Backs up to the character after the last space. Testing the last field first drops a
            // line that cannot be a block before its seven head fields are read.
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
                // The seventh field may end the line, but an earlier one may not: a line of six
                // numbers stops with fields at 5 and counts as trouble.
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

// Reads the whole line again to reach its last values. For a line that is no matched block the
// result would not be values to carry on.
void CarriedOfLine(const ByteSource& source, uint64_t offset, uint64_t end, size_t capacity,
                   uint8_t& code, int32_t& height) {
    const LongLine line = ExamineLine(source, offset, end, capacity, 0);
    code = line.lastCode;
    height = line.lastHeight;
}

} // namespace elev::elevdump_parts
