#pragma once

#include "model/grid_bounds.h"

#include <string>

namespace elev {

// " N <MaxY>    W <MaxX>    E <MinX>    S <MinY>", as the "Elevdump info" box shows it.
std::string ElevdumpInfoLine(const GridBounds& bounds);

} // namespace elev
