#pragma once

#include <array>
#include <cstdint>
#include <string_view>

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

// The names the window's controls carry for a tool, and whether it is a pen tool (the only
// tools that show the footprint outline).
struct ToolInfo {
    std::string_view button;         // the tool's button
    std::string_view tooltip;        // the button's tooltip
    std::string_view pressedPicture; // shown in place of the button while the tool is active
    bool pressedHasTooltip;          // the pressed picture repeats the tooltip
    std::string_view cursorPicture;  // pointer over the viewport while the tool is active
    bool footprint;
};

// Info for one of the nine tools; ToolKind::None gives empty names.
const ToolInfo& InfoOf(ToolKind kind);

// Pencil, HeightPen and SmoothPen.
constexpr bool IsPenTool(ToolKind kind) {
    return kind == ToolKind::Pencil || kind == ToolKind::HeightPen || kind == ToolKind::SmoothPen;
}

} // namespace elev
