#pragma once

#include <cstdint>
#include <string>

namespace elev {

// The status text naming a block's north-west corner cell and then its south-east corner cell,
// positive y read as north and positive x as west:
//   " N t" / " S -t", " - W w" / " - E -w", "   N s" / "   S -s", " - W e" / " - E -e".
// Shared by the selection ("Select info") and the paste layer ("Paste info").
std::string CornerText(int64_t northRow, int64_t westColumn, int64_t southRow, int64_t eastColumn);

} // namespace elev
