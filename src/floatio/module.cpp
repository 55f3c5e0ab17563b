/*
 * Exports one C-linkage function that returns a static table of the float-format functions, headed
 * by its version; callers must not free it.
 */
#include "floatio/float_files.h"

extern "C" __attribute__((visibility("default"))) const elev::FloatFormatsModule*
ElevFloatFormatsModule() {
    static const elev::FloatFormatsModule module = {
        elev::kFloatFormatsModuleVersion, elev::floatio::WriteGeoTiff, elev::floatio::ReadRaster,
        elev::floatio::IsRaster,          elev::floatio::WriteExr,     elev::floatio::ReadExr,
    };
    return &module;
}
