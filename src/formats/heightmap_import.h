#pragma once

#include "formats/heightmap_exchange.h"

#include <optional>
#include <string>

namespace elev {

// An import as the tool and the editor ask for it: the files, and the options the user gave
// (each nothing when not given, so that the sidecar beside the heights, or the file itself,
// can say).
struct HeightmapImportRequest {
    std::string heights;                      // a path; standard input is the caller's to copy
    std::string shownHeights;                 // how messages name it (empty: the path)
    std::optional<std::string> textures, rotations, holes;
    // Which of them is read from standard input instead of its path (which then only names
    // it): 0 the heights, 1 the textures, 2 the rotations, 3 the holes; -1 none.
    int standardInput = -1;
    std::optional<PictureSize> size;          // raw size, or the top-left part to keep
    std::optional<int64_t> west, north;
    std::optional<HeightRange> range;
    std::optional<ByteOrder> byteOrder;
    std::optional<HeightmapFormat> rawFormat; // raw16 or raw32
    std::optional<PictureLayout> layout;      // mirroring given
    bool clampOutside = false;
};

struct HeightmapImportOutcome {
    std::optional<CellGrid> map;
    bool cancelled = false;
    std::string culprit; // the file at fault (as shown), when there is no map
    std::string error;   // why, in a sentence
    int64_t outside = 0; // float heights beyond the stored range (clamped when there is a map)
};

// Reads the pictures and makes the map: a PNG, raw16 or raw32 samples, an EXR, or any
// single-band raster GDAL reads for the heights; PNGs for the other layers. Every picture's
// size is compared from its header before any is decoded; PNGs are decoded row by row and
// raw samples read only as far as their size needs, so a file that lies costs what it holds.
HeightmapImportOutcome ImportHeightmap(const HeightmapImportRequest& request,
                                       const HeightmapProgress& progress = {});

} // namespace elev
