// The second pass of the chunked elevdump readers: every check of the format, and the blocks
// written into their target (or, without one, only the checks); and the two passes run over
// the parts of a text.

#include "formats/elevdump_parts.h"

#include "formats/decimal_field.h"
#include "formats/line_chunks.h"
#include "model/split_work.h"

#include <cstring>

namespace elev::elevdump_parts {

namespace {

using decimal::Field;
using namespace elevdump_lines;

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
    PartReader(const ByteSource& source, const ElevdumpReadLimits& limits, const BlockTarget& target,
               size_t capacity, Part& part, std::vector<char>& buffer)
        : source_(source), limits_(limits), target_(target), capacity_(capacity), part_(part),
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
    const BlockTarget target_;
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
        if (target_.active())
            ApplyLongLine(source_, offset, part_.end, capacity_, verdict, int32_t(x0), int32_t(y0),
                          target_);
        currentCode_ = verdict.lastCode;
        currentHeight_ = verdict.lastHeight;
    } else if (target_.active()) {
        Cell c = kDecode.cells[currentCode_];
        c.height = currentHeight_;
        target_.fillBlock(int32_t(x0), int32_t(y0), side, c);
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
            if (target_.active())
                writeBlock(int32_t(x0), int32_t(y0), side, attrsPerCell, firstCode, heightsPerCell,
                           firstHeight);
            currentCode_ = lastCode;
            currentHeight_ = lastHeight;
        } else if (target_.active()) {
            Cell c = kDecode.cells[currentCode_];
            c.height = currentHeight_;
            target_.fillBlock(int32_t(x0), int32_t(y0), side, c);
        }
    }
    return true;
}

void PartReader::writeBlock(int32_t x0, int32_t y0, int32_t side, bool codesPerCell, uint8_t code,
                            bool heightsPerCell, int32_t height) {
    target_.writeBlock(x0, y0, side, codesPerCell, code, codes_.data(), heightsPerCell, height,
                       heights_.data());
}

} // namespace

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
    return anyCell && (width() > maxCells || height() > maxCells || width() * height() > maxCells);
}

std::string SeenBounds::tooLargeMessage(const ElevdumpReadLimits& limits) const {
    return NotRead("its cells span " + std::to_string(width()) + " x " + std::to_string(height()) +
                   " cells, more than the " + std::to_string(MaxCells(limits)) +
                   " cells a map may have.");
}

bool PartsPass::scan(std::vector<Part>& parts, int64_t& lines, int64_t& cells) {
    RunOnThreads(parts.size(), threads_, [&](size_t i, unsigned worker) {
        ScanPart(source_, parts[i], limits_, capacity_, buffers_[worker]);
    });
    // Each part's lines and cells follow those of the parts before it. The first part whose
    // first pass stopped, or whose cells go over the limit, is the last that needs reading.
    for (size_t i = 0; i < parts.size(); ++i) {
        Part& part = parts[i];
        part.firstLine = lines;
        part.cellsBefore = cells;
        lines += part.lines;
        cells += part.cells;
        if (part.trouble || cells > limits_.maxTotalBlockCells) {
            if (part.trouble)
                part.stopAfter = part.troubleLine;
            parts.resize(i + 1);
            return false;
        }
    }
    return true;
}

std::string PartsPass::check(std::vector<Part>& parts) {
    RunOnThreads(parts.size(), threads_, [&](size_t i, unsigned worker) {
        PartReader(source_, limits_, BlockTarget{}, capacity_, parts[i], buffers_[worker]).read();
    });
    const std::string* error = FirstError(parts);
    return error != nullptr ? *error : std::string();
}

std::string PartsPass::write(std::vector<Part>& parts, const BlockTarget& target, uint8_t& code,
                             int32_t& height) {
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
        parts[j].carriedCode = code;
        parts[j].carriedHeight = height;
        if (!parts[j].hasUnmatched)
            continue;
        for (size_t i = j; i-- > 0;) {
            if (parts[i].lastMatchedAt) {
                CarriedOfLine(source_, *parts[i].lastMatchedAt, parts[i].end, capacity_,
                              parts[j].carriedCode, parts[j].carriedHeight);
                break;
            }
        }
    }
    for (size_t i = parts.size(); i-- > 0;) {
        if (parts[i].lastMatchedAt) {
            CarriedOfLine(source_, *parts[i].lastMatchedAt, parts[i].end, capacity_, code, height);
            break;
        }
    }

    for (int level = 0; level < levels; ++level) {
        std::vector<size_t> now;
        for (size_t i = 0; i < parts.size(); ++i)
            if (parts[i].level == level)
                now.push_back(i);
        RunOnThreads(now.size(), threads_, [&](size_t k, unsigned worker) {
            PartReader(source_, limits_, target, capacity_, parts[now[k]], buffers_[worker]).read();
        });
    }
    const std::string* error = FirstError(parts);
    return error != nullptr ? *error : std::string();
}

} // namespace elev::elevdump_parts
