#pragma once

#include "tools/brush_footprint.h"
#include "model/tool_kind.h"

#include <cstdint>
#include <optional>

namespace elev {

// Where the pointer is: over the map canvas or over the paste layer.
enum class PointerTarget : uint8_t { Canvas, Layer };

// The footprint outline (PenRec on the canvas, PenRec3 on the paste layer): a dotted box in
// the holding picture's coordinates, x growing to the left and y upward.
struct PenOutline {
    PointerTarget on = PointerTarget::Canvas; // show this one, hide the other
    bool ellipse = false;                     // disc brush: the ellipse inscribed in the box
    int64_t left = 0;                         // X + r + 1
    int64_t top = 0;                          // Y + r + 1
    int64_t width = 0;                        // BrushSize
    int64_t height = 0;                       // BrushSize

    friend bool operator==(const PenOutline&, const PenOutline&) = default;
};

// ShowPenOutline for a move of the pointer into cell (x, y) of the canvas or of the paste layer:
// empty (nothing changes) unless a pen tool is active and no right-button drag is in progress.
// The box is not limited to the map or the block.
std::optional<PenOutline> ShowPenOutline(ToolKind active, const Brush& brush, bool rightDragging,
                                         PointerTarget on, int32_t x, int32_t y);

} // namespace elev
