// The second pass of the chunked elevdump readers: every check of the format, and the blocks
// written into their target (or, without one, only the checks); and the two passes run over
// the parts of a text.

#include "formats/elevdump_parts.h"

#include "formats/decimal_field.h"
#include "formats/elevdump_line_loop.h"
#include "formats/line_chunks.h"
#include "model/split_work.h"

#include <cstring>
#include <functional>

namespace elev::elevdump_parts {

namespace {

using decimal::Field;
using namespace elevdump_lines;

// Reads one part from its start, with the line number, cell total and carried values seeded from
// the Part. That lets parts be read on different threads, provided PartsPass::scan, and write when
// blocks are written, have filled those fields in first.
class PartReader {
  public:
    PartReader(const ByteSource& source, const ElevdumpReadLimits& limits, const BlockTarget& target,
               size_t capacity, Part& part, std::vector<char>& buffer)
        : source_(source), limits_(limits), target_(target), capacity_(capacity), part_(part),
          buffer_(buffer),
          loop_(limits, part.firstLine, part.cellsBefore, part.carriedCode, part.carriedHeight) {}

    // Returns false, with part.error set, at the part's first wrong line.
    bool read() {
        LineChunks chunks(source_, part_.begin, part_.end, capacity_, buffer_);
        LineChunks::Run run;
        const int64_t lastLine =
            part_.stopAfter == INT64_MAX ? INT64_MAX : part_.firstLine + part_.stopAfter;
        while (loop_.line < lastLine && chunks.next(run)) {
            if (run.longLine) {
                uint64_t next = 0;
                if (!readLongLine(run.offset, next))
                    return false;
                // The chunks cannot tell where a long line ends, so they go on from the offset
                // that ExamineLine found.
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

    const ByteSource& source_;
    const ElevdumpReadLimits& limits_;
    const BlockTarget target_;
    const size_t capacity_;
    Part& part_;
    std::vector<char>& buffer_;
    LineLoop loop_;
};

// Handles one long line in two readings: ExamineLine judges it, and ApplyLongLine writes it once
// CheckBlock has accepted its place and size. Nothing of a refused line reaches the target.
bool PartReader::readLongLine(uint64_t offset, uint64_t& next) {
    ++loop_.line;
    const LongLine verdict = ExamineLine(source_, offset, part_.end, capacity_, loop_.line);
    next = verdict.end;
    if (verdict.kind == LongLine::Fail)
        return fail(verdict.error);
    if (verdict.kind == LongLine::Skip)
        return true;
    int64_t x0 = 0, y0 = 0;
    std::string refused = CheckBlock(verdict.head, loop_.line, limits_, loop_.totalCells, x0, y0);
    if (!refused.empty())
        return fail(std::move(refused));
    const int32_t side = static_cast<int32_t>(verdict.head.side());
    if (verdict.head.matched()) {
        if (target_.active())
            ApplyLongLine(source_, offset, part_.end, capacity_, verdict, int32_t(x0), int32_t(y0),
                          target_);
        // Updated even when nothing is written, so that the state after a line does not depend on
        // the target. A block with unmatched counts leaves both values as they were.
        loop_.currentCode = verdict.lastCode;
        loop_.currentHeight = verdict.lastHeight;
    } else if (target_.active()) {
        // The block has no usable values of its own, so its whole square takes the last decoded
        // code and height.
        Cell c = kDecode.cells[loop_.currentCode];
        c.height = loop_.currentHeight;
        target_.fillBlock(int32_t(x0), int32_t(y0), side, c);
    }
    return true;
}

bool PartReader::readRun(const char* p, const char* const end, int64_t lastLine) {
    const BlockTarget& target = target_;
    if (ReadLineRun<true>(loop_, p, end, lastLine, target.active(),
                          [&target](int32_t x0, int32_t y0, int32_t side, bool codesPerCell,
                                    uint8_t code, const uint8_t* codes, bool heightsPerCell,
                                    int32_t height, const int32_t* heights) {
                              target.writeBlock(x0, y0, side, codesPerCell, code, codes,
                                                heightsPerCell, height, heights);
                          }))
        return true;
    return fail(std::move(loop_.error));
}

} // namespace

// Parts stand in text order and each stops at its first wrong line, so the first message found
// belongs to the earliest wrong line among them.
const std::string* FirstError(const std::vector<Part>& parts) {
    for (const Part& part : parts)
        if (!part.error.empty())
            return &part.error;
    return nullptr;
}

void SeenBounds::add(const Part& part) {
    if (!part.anyCell)
        return;
    anyCell = true;
    minX = std::min(minX, part.minX);
    maxX = std::max(maxX, part.maxX);
    minY = std::min(minY, part.minY);
    maxY = std::max(maxY, part.maxY);
}

bool SeenBounds::tooLarge(const ElevdumpReadLimits& limits) const {
    const int64_t maxCells = MaxCells(limits);
    // Each side is tested before the product, which could otherwise overflow: bounds over the full
    // int32 range give 2^32 by 2^32 cells, more than an int64_t holds.
    return anyCell && (width() > maxCells || height() > maxCells || width() * height() > maxCells);
}

std::string SeenBounds::tooLargeMessage(const ElevdumpReadLimits& limits) const {
    return NotRead("its cells span " + std::to_string(width()) + " x " + std::to_string(height()) +
                   " cells, more than the " + std::to_string(MaxCells(limits)) +
                   " cells a map may have.");
}

// The callers use the parts as soon as this returns, so all n pieces must be finished by then. The
// worker number passed to work selects its buffer.
template <typename Work> void PartsPass::run(size_t n, const Work& work) {
    if (crew_ != nullptr)
        crew_->Run(n, std::function<void(size_t, unsigned)>(work));
    else
        RunOnThreads(n, threads_, work);
}

bool PartsPass::scan(std::vector<Part>& parts, int64_t& lines, int64_t& cells) {
    // Each piece changes its own part and its worker's buffer, so the pieces need no lock.
    run(parts.size(), [&](size_t i, unsigned worker) {
        ScanPart(source_, parts[i], limits_, capacity_, buffers_[worker]);
    });
    // Each part's lines and cells follow those of the parts before it. The first part whose
    // first pass stopped, or whose cells go over the limit, is the last that needs reading.
    for (size_t i = 0; i < parts.size(); ++i) {
        Part& part = parts[i];
        // Set before this part's counts are added: if lines enters as 1 and the parts have 10 and
        // 7 lines, firstLine becomes 1 and 11, and lines leaves as 18.
        part.firstLine = lines;
        part.cellsBefore = cells;
        lines += part.lines;
        cells += part.cells;
        if (part.trouble || cells > limits_.maxTotalBlockCells) {
            // When only the cell sum is over the limit, stopAfter stays open and the whole part is
            // read, as the line that crosses the limit is not known here.
            if (part.trouble)
                part.stopAfter = part.troubleLine;
            parts.resize(i + 1);
            return false;
        }
    }
    return true;
}

std::string PartsPass::check(std::vector<Part>& parts) {
    // With no target there is no write order to keep, so levels are ignored and all parts go at
    // once.
    run(parts.size(), [&](size_t i, unsigned worker) {
        PartReader(source_, limits_, BlockTarget{}, capacity_, parts[i], buffers_[worker]).read();
    });
    const std::string* error = FirstError(parts);
    return error != nullptr ? *error : std::string();
}

std::string PartsPass::write(std::vector<Part>& parts, const BlockTarget& target, uint8_t& code,
                             int32_t& height) {
    // A part comes after every earlier part whose blocks it overlaps.
    int levels = 1;
    // Levels of earlier parts are final when part j is placed. If part 1 overlaps part 0 and part
    // 2 overlaps only part 1, they get levels 0, 1 and 2; without any overlap all stay at 0 and
    // run together. The level is compared first to save overlap tests that could not raise j.
    for (size_t j = 0; j < parts.size(); ++j) {
        for (size_t i = 0; i < j; ++i)
            if (parts[i].level >= parts[j].level && parts[i].coverage.overlaps(parts[j].coverage))
                parts[j].level = parts[i].level + 1;
        levels = std::max(levels, parts[j].level + 1);
    }
    // A block line whose counts match nothing takes the values the line before decoded last.
    for (size_t j = 0; j < parts.size(); ++j) {
        // These stand when no earlier part has a matched line. Parts without an unmatched block
        // skip the search, which would read a line again for nothing.
        parts[j].carriedCode = code;
        parts[j].carriedHeight = height;
        if (!parts[j].hasUnmatched)
            continue;
        // Runs from j - 1 down to 0, so the nearest earlier matched line wins.
        for (size_t i = j; i-- > 0;) {
            if (parts[i].lastMatchedAt) {
                CarriedOfLine(source_, *parts[i].lastMatchedAt, parts[i].end, capacity_,
                              parts[j].carriedCode, parts[j].carriedHeight);
                break;
            }
        }
    }
    // Must follow the loop above, which still needs code and height as they were before the first
    // part. If no part has a matched line, both leave unchanged.
    for (size_t i = parts.size(); i-- > 0;) {
        if (parts[i].lastMatchedAt) {
            CarriedOfLine(source_, *parts[i].lastMatchedAt, parts[i].end, capacity_, code, height);
            break;
        }
    }

    // A level starts after the one before it has finished, so where blocks overlap the later part
    // writes last.
    for (int level = 0; level < levels; ++level) {
        std::vector<size_t> now;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].level == level)
                now.push_back(i);
        // k counts within this level, and now turns it into the index of the part.
        run(now.size(), [&](size_t k, unsigned worker) {
            PartReader(source_, limits_, target, capacity_, parts[now[k]], buffers_[worker]).read();
        });
    }
    // A failed part does not stop the others, so the target may already hold blocks when an error
    // is returned.
    const std::string* error = FirstError(parts);
    return error != nullptr ? *error : std::string();
}

} // namespace elev::elevdump_parts
