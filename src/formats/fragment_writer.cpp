/*
 * Builds the text of a block of cells in memory, one line at a time: each line is written through
 * a raw pointer into the buffer's line space, and endLine learns where it stopped before the next
 * begins.
 */
#include "formats/fragment_writer.h"

#include "formats/decimal_field.h"
#include "formats/text_buffer.h"
#include "formats/text_kind.h"

#include <cstring>

namespace elev {

std::string WriteFragment(const CellGrid& block) {
    TextBuffer out(64 + block.size() * 24);
    char* p = out.line();
    std::memcpy(p, kFragmentHeader.data(), kFragmentHeader.size());
    p += kFragmentHeader.size();
    *p++ = '\r';
    *p++ = '\n';
    out.endLine(p);
    // An empty block still gives the header line, and nothing more.
    if (block.empty())
        return out.take();

    // Column by column from the east edge, each column from south to north; the indices are
    // relative to the block's lowest corner.
    for (int32_t i = 0; i < block.width(); ++i) {
        for (int32_t j = 0; j < block.height(); ++j) {
            const Cell& c = block.at(block.minX() + i, block.minY() + j);
            p = out.line();
            p = decimal::WriteInt(p, i);
            *p++ = ' ';
            p = decimal::WriteInt(p, j);
            *p++ = ' ';
            p = decimal::WriteInt(p, c.height);
            *p++ = ' ';
            p = decimal::WriteInt(p, c.texture);
            *p++ = ' ';
            p = decimal::WriteInt(p, c.rotation);
            // The sixth field exists only for holes: a plain cell ends after its rotation, as "0 1
            // 250 5 2", a hole as "0 1 250 5 2 H".
            if (c.hole) {
                *p++ = ' ';
                *p++ = 'H';
            }
            *p++ = '\r';
            *p++ = '\n';
            out.endLine(p);
        }
    }
    return out.take();
}

} // namespace elev
