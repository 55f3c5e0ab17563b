/*
 * Formats two corner cells as one text, picking each compass prefix by sign and printing the
 * magnitude: row -3 becomes " S 3", while zero counts as north.
 */
#include "clipboard/corner_text.h"

namespace elev {

namespace {

std::string Part(const char* positive, const char* negative, int64_t v) {
    return v >= 0 ? positive + std::to_string(v) : negative + std::to_string(-v);
}

} // namespace

std::string CornerText(int64_t northRow, int64_t westColumn, int64_t southRow, int64_t eastColumn) {
    return Part(" N ", " S ", northRow) + Part(" - W ", " - E ", westColumn) +
           Part("   N ", "   S ", southRow) + Part(" - W ", " - E ", eastColumn);
}

} // namespace elev
