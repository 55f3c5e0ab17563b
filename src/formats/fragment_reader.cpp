/*
 * Turns the whole text of a fragment into a zero-based block of cells. ReadFragment checks the
 * kind of text, then has one Reader go through the lines, in one or two calls, and finally build
 * the block. The Reader collects records and the largest column and row as it goes, because the
 * size of the block is known only after the last line. The first wrong line ends the read with a
 * message and no block.
 */
#include "formats/fragment_reader.h"

#include "formats/crlf_line.h"
#include "formats/decimal_field.h"
#include "formats/fragment_messages.h"
#include "formats/text_kind.h"
#include "model/cell_record.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace elev {

namespace {

using fragment_text::LineText;
using fragment_text::NotRead;

class Reader {
  public:
    // The range must be empty or end in CR LF. Calls may follow one another on successive parts of
    // a text; after false, error_ holds the message and finish must not be called.
    bool readLines(const char* p, const char* end);
    FragmentReadResult finish(int64_t maxBlockCells);
    std::string error_;

  private:
    bool fail(std::string what) {
        error_ = NotRead(what);
        return false;
    }
    // Runs on across calls of readLines and counts skipped lines too, so messages give the line's
    // place in the whole text.
    int64_t line_ = 0;
    // -1 stands for no cell yet; the width is this plus 1.
    int64_t maxI_ = -1;
    int64_t maxJ_ = -1;
    std::vector<CellRecord> records_;
};

bool Reader::readLines(const char* p, const char* const end) {
    while (p < end) {
        ++line_;
        const char* const lineEnd = CrlfLineEnd(p, end);
        const char* const next = lineEnd + 2;
        const size_t length = size_t(lineEnd - p);
        if (length == kFragmentHeader.size() &&
            std::memcmp(p, kFragmentHeader.data(), length) == 0) {
            // A header line is skipped wherever it occurs, not only at the top.
            p = next;
            continue;
        }
        // An empty last field: an empty line, a line of blanks or one ending in a blank.
        if (length == 0 || lineEnd[-1] == ' ') {
            // The skip comes before any check, so "1 2 300 4 0 " with its final blank gives
            // neither a cell nor an error.
            p = next;
            continue;
        }
        // Fields are blanks plus one, and two blanks in a row enclose an empty field. Counting
        // stops at 7, which therefore means seven or more.
        int fields = 1;
        for (const char* b = p; fields <= 6; ++b) {
            b = static_cast<const char*>(std::memchr(b, ' ', size_t(lineEnd - b)));
            if (b == nullptr)
                break;
            ++fields;
        }
        // Tested before the scan because ScanField is given no end of line: five fields must be
        // known to lie before lineEnd.
        if (fields < 5)
            return fail(LineText(line_) + " has " + std::to_string(fields) +
                        (fields == 1 ? " field" : " fields") + "; a cell line needs at least 5.");
        int32_t v[5];
        const char* q = p;
        for (int k = 0; k < 5; ++k) {
            const decimal::Field f = decimal::ScanField(q);
            if (!f.isNumber)
                return fail(LineText(line_) + ": field " + std::to_string(k + 1) +
                            " is not a number.");
            v[k] = f.value;
            q = f.next;
        }
        // Column and row later index a block that starts at 0, 0.
        if (v[0] < 0 || v[1] < 0)
            return fail(LineText(line_) + ": the cell's column and row must not be negative (" +
                        std::to_string(v[0]) + ", " + std::to_string(v[1]) + ").");
        // Checked while still 32 bits wide; the cast to uint8_t below would turn 256 into 0.
        if (v[3] > 255 || v[3] < 0)
            return fail(LineText(line_) + ": the texture " + std::to_string(v[3]) +
                        " is not within 0 to 255.");
        if (v[4] > 255 || v[4] < 0)
            return fail(LineText(line_) + ": the rotation " + std::to_string(v[4]) +
                        " is not within 0 to 255.");
        CellRecord r;
        r.x = v[0];
        r.y = v[1];
        r.height = v[2];
        r.texture = static_cast<uint8_t>(v[3]);
        r.rotation = static_cast<uint8_t>(v[4]);
        // Only exactly six fields make a hole; five, or seven and more, do not.
        r.hole = fields == 6; // whatever the sixth field says
        records_.push_back(r);
        maxI_ = std::max<int64_t>(maxI_, r.x);
        maxJ_ = std::max<int64_t>(maxJ_, r.y);
        p = next;
    }
    return true;
}

// The block reaches from 0, 0 to the largest column and row, not from the smallest ones used: a
// single cell at 9, 4 gives 10 x 5 cells. The limit is tested before the block is allocated.
FragmentReadResult Reader::finish(int64_t maxBlockCells) {
    FragmentReadResult result;
    if (records_.empty()) {
        result.error = NotRead("it has the fragment header but no cell.");
        return result;
    }
    const int64_t width = maxI_ + 1;
    const int64_t height = maxJ_ + 1;
    if (width * height > maxBlockCells) { // each side is at most 2^31, so this cannot overflow
        result.error = NotRead("its cells span " + std::to_string(width) + " x " +
                               std::to_string(height) + " cells, more than the " +
                               std::to_string(maxBlockCells) + " cells a block may have.");
        return result;
    }
    CellGrid block = CellGrid::block(static_cast<int32_t>(width), static_cast<int32_t>(height));
    // Records are applied in file order, so when two lines name the same cell the later one wins.
    for (const CellRecord& r : records_) {
        Cell& c = block.at(r.x, r.y);
        c.height = r.height;
        c.texture = r.texture;
        c.rotation = r.rotation;
        c.hole = r.hole;
    }
    result.block = std::move(block);
    return result;
}

} // namespace

FragmentReadResult ReadFragment(std::string_view fileText) {
    return ReadFragment(fileText, kMaxGridCells);
}

FragmentReadResult ReadFragment(std::string_view fileText, int64_t maxBlockCells) {
    if (DetectTextKind(fileText) != TextKind::Fragment)
        return FragmentReadResult{std::nullopt, kNotElevdumpMessage};
    // A caller can lower the limit but not raise it above kMaxGridCells.
    maxBlockCells = std::min(maxBlockCells, kMaxGridCells);

    // As with elevdumps: scanned in place up to the last CR LF, a last line without one copied.
    Reader reader;
    const size_t lastBreak = fileText.rfind("\r\n");
    // Without any CR LF this is 0: the first call reads nothing and the whole text is handled as
    // the last line.
    const size_t inPlace = lastBreak == std::string_view::npos ? 0 : lastBreak + 2;
    if (!reader.readLines(fileText.data(), fileText.data() + inPlace))
        return FragmentReadResult{std::nullopt, reader.error_};
    if (inPlace < fileText.size()) {
        std::string last(fileText.substr(inPlace));
        // The added CR LF gives readLines the line end it requires. The same reader goes on, so
        // the line number and the extents continue from the first part.
        last += "\r\n";
        if (!reader.readLines(last.data(), last.data() + last.size()))
            return FragmentReadResult{std::nullopt, reader.error_};
    }
    return reader.finish(maxBlockCells);
}

} // namespace elev
