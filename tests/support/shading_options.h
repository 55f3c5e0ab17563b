#pragma once

#include "render/relief.h"

namespace elev {

// Relief shading on, with the light and z-factor given (the tool's defaults unless told).
inline ReliefOptions Shading(double azimuth = 315, double altitude = 45, double z = 1,
                             bool multi = false) {
    ReliefOptions o;
    o.shade = true;
    o.azimuth = azimuth;
    o.altitude = altitude;
    o.zFactor = z;
    o.multidirectional = multi;
    return o;
}

} // namespace elev
