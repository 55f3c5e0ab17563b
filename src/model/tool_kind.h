#pragma once

#include <array>
#include <cstdint>

namespace elev {

// The active tool of the panel; at most one tool button shows pressed.
enum class ToolKind : uint8_t {
    None,
    Pipette,
    Pencil,
    FillRectangle,
    Select,
    HeightRectangle,
    HeightPen,
    SmoothPen,
    SmoothRectangle,
    Multiplier,
};

// The nine tools, in the order of the palette's table.
inline constexpr std::array<ToolKind, 9> kAllTools = {
    ToolKind::Pipette,   ToolKind::Pencil,          ToolKind::FillRectangle,
    ToolKind::Select,    ToolKind::HeightRectangle, ToolKind::HeightPen,
    ToolKind::SmoothPen, ToolKind::SmoothRectangle, ToolKind::Multiplier,
};

// Pencil, HeightPen and SmoothPen.
constexpr bool IsPenTool(ToolKind kind) {
    return kind == ToolKind::Pencil || kind == ToolKind::HeightPen || kind == ToolKind::SmoothPen;
}

} // namespace elev
