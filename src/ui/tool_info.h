#pragma once

#include "model/tool_kind.h"

#include <string_view>

namespace elev {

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

} // namespace elev
