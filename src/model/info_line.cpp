/*
 * Formats a grid's four bounds as one line, ordered north, west, east, south.
 */
#include "model/info_line.h"

namespace elev {

std::string ElevdumpInfoLine(const GridBounds& b) {
    return " N " + std::to_string(b.maxY) + "    W " + std::to_string(b.maxX) + "    E " +
           std::to_string(b.minX) + "    S " + std::to_string(b.minY);
}

} // namespace elev
