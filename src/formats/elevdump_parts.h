#pragma once

// The pieces of the chunked elevdump readers (a file read by offsets, a stream read as it
// comes): the text is cut at line ends into parts and read in two passes, each a piece at a
// time. The first pass finds every part's line count, bounds and block rectangles; the second
// checks every line and writes the blocks. Parts whose blocks overlap are written in text
// order, so a later line still wins. A part that meets a line the first pass cannot accept
// makes the second pass only check the parts up to it, and the earliest part that fails names
// the first bad line, as a reader going through the text from its start would.

#include "formats/byte_source.h"
#include "formats/cell_rows.h"
#include "formats/cell_tiles.h"
#include "formats/elevdump_block_cells.h"
#include "formats/elevdump_reader.h"
#include "formats/text_kind.h"
#include "model/work_crew.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace elev::elevdump_parts {

using elevdump_lines::BlockHead;
using elevdump_lines::kHeader;
using elevdump_lines::kInt32Max;
using elevdump_lines::kInt32Min;
using elevdump_lines::MaxCells;




// Where the second pass writes the blocks: the rows of a grid that hold every block (those of
// a grid whose bounds are known, or of one that grows as a stream comes), tiles that gather
// the cells of a stream, or nowhere when the text is only checked.
struct BlockTarget {
    CellRows rows;
    CellTiles* tiles = nullptr;

    static BlockTarget Into(CellGrid& grid) { return BlockTarget{CellRows::Of(grid), nullptr}; }
    static BlockTarget Into(const CellRows& rows) { return BlockTarget{rows, nullptr}; }
    static BlockTarget Into(CellTiles& tiles) { return BlockTarget{CellRows{}, &tiles}; }

    bool active() const { return rows.any() || tiles != nullptr; }
    void writeBlock(int32_t x0, int32_t y0, int32_t side, bool codesPerCell, uint8_t code,
                    const uint8_t* codes, bool heightsPerCell, int32_t height,
                    const int32_t* heights) const {
        if (rows.any())
            elevdump_lines::WriteBlockCells(rows, x0, y0, side, codesPerCell, code, codes,
                                            heightsPerCell, height, heights);
        else
            tiles->writeBlock(x0, y0, side, codesPerCell, code, codes, heightsPerCell, height,
                              heights);
    }
    void fillBlock(int32_t x0, int32_t y0, int32_t side, Cell c) const;
};

struct Rect {
    int64_t x0, x1, y0, y1;
};

// Block rectangles of one part, with neighbours along a row merged, so that a part in writer
// order holds about one rectangle per row of blocks.
class Coverage {
  public:
    static constexpr size_t kMaxRects = 4096;
    void add(const Rect& r);
    bool overlaps(const Coverage& other) const;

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

// Reads the line at offset through a FieldStream (a line too long for a chunk).
LongLine ExamineLine(const ByteSource& source, uint64_t offset, uint64_t rangeEnd, size_t capacity,
                     int64_t line);
// Writes the per-cell values of a matched block line read through a FieldStream.
void ApplyLongLine(const ByteSource& source, uint64_t offset, uint64_t rangeEnd, size_t capacity,
                   const LongLine& verdict, int32_t x0, int32_t y0, const BlockTarget& target);
// The first pass over one part: bounds and rectangles from the first seven fields of each
// line whose last field is a number; the rest of a line is checked by the second pass.
void ScanPart(const ByteSource& source, Part& part, const ElevdumpReadLimits& limits,
              size_t capacity, std::vector<char>& buffer);
// The values decoded last on the line at offset, a matched block line.
void CarriedOfLine(const ByteSource& source, uint64_t offset, uint64_t end, size_t capacity,
                   uint8_t& code, int32_t& height);

// The bounds of the cells of parts seen so far.
struct SeenBounds {
    bool anyCell = false;
    int64_t minX = kInt32Max, maxX = kInt32Min, minY = kInt32Max, maxY = kInt32Min;

    void add(const Part& part);
    int64_t width() const { return maxX - minX + 1; }
    int64_t height() const { return maxY - minY + 1; }
    bool tooLarge(const ElevdumpReadLimits& limits) const;
    std::string tooLargeMessage(const ElevdumpReadLimits& limits) const;
    GridBounds grid() const {
        return GridBounds{int32_t(minX), int32_t(maxX), int32_t(minY), int32_t(maxY)};
    }
};

// The first line of a text, after the empty lines in front of it.
struct FirstLine {
    TextKind kind = TextKind::Neither;
    uint64_t next = 0; // offset of the line after it
};
FirstLine ReadFirstLine(const ByteSource& source);

// [begin, source.size()) cut at line ends into up to partsWanted parts of at least
// minPartBytes each.
std::vector<Part> CutIntoParts(const ByteSource& source, uint64_t begin, unsigned partsWanted,
                               uint64_t minPartBytes);

// One run of the two passes over some parts of a text, the parts that came before them (in
// earlier runs) summed up in lines, cells and the values decoded last.
class PartsPass {
  public:
    // The work goes to the threads of crew, when one is given, else to threads started for
    // each pass.
    PartsPass(const ByteSource& source, const ElevdumpReadLimits& limits, size_t capacity,
              unsigned threads, WorkCrew* crew = nullptr)
        : source_(source), limits_(limits), capacity_(capacity),
          threads_(crew != nullptr ? crew->threads() : threads), crew_(crew), buffers_(threads_) {}

    // The first pass over every part. Then numbers their lines and cells on from lines and
    // cells; returns false when a part stopped it (or went over the cell limit), the parts
    // after that one are dropped and only the parts up to it are to be checked.
    bool scan(std::vector<Part>& parts, int64_t& lines, int64_t& cells);
    // The second pass without writing; the first error, if any, is returned.
    std::string check(std::vector<Part>& parts);
    // The second pass writing into target, overlapping parts in order; the values decoded
    // last before the first part are carried in code and height, and leave as those decoded
    // last in the parts. Returns the first error, if any.
    std::string write(std::vector<Part>& parts, const BlockTarget& target, uint8_t& code,
                      int32_t& height);

  private:
    template <typename Work> void run(size_t n, const Work& work);

    const ByteSource& source_;
    const ElevdumpReadLimits& limits_;
    const size_t capacity_;
    const unsigned threads_;
    WorkCrew* const crew_;
    std::vector<std::vector<char>> buffers_; // one per worker, for all the parts it takes
};

const std::string* FirstError(const std::vector<Part>& parts);

} // namespace elev::elevdump_parts
