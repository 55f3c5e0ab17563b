/*
 * Looks up the control names of a tool in a fixed table, by the tool's number.
 */
#include "ui/tool_info.h"

namespace elev {

const ToolInfo& InfoOf(ToolKind kind) {
    static const ToolInfo none{"", "", "", false, "", false};
    // The rows must stay in the order of ToolKind, because the number alone picks the row.
    static const ToolInfo table[] = {
        {"Command_pipette", "Pic color", "Image2", true, "Image_Cursor_pipette", false},
        {"Command_Pencil", "Pencil", "Image_pencil_Anti", true, "Image1", true},
        {"Command_FillRec", "Fill Rectangle", "Image_FillRec_Anti", true, "Image_Cursor_FillRec",
         false},
        {"Command_Select", "Select", "Image3", true, "Image4", false},
        {"Command_HgtPlus", "Height Rectangle", "Image_HgtPlus_Anti", true, "Image_Cursor_HgtPlus",
         false},
        {"Command_HgtMinus", "Height Pen", "Image_HgtMinus_Anti", true, "Image_Cursor_HgtMinus",
         true},
        {"Command_Smooth", "Smooth Pen", "Image_Smooth_Anti", true, "Image_Cursor_Smooth", true},
        {"Command_SmoothRec", "Smooth Rectangle", "Image_SmoothRec_Anti", true,
         "Image_Cursor_SmoothRec", false},
        {"Command_Multi", "Multiplier", "Image_Multi_Anti", false, "Image_Cursor_Multi", false},
    };
    const auto i = static_cast<size_t>(kind);
    // Kind 1 reads table[0] and kind 9 reads table[8]; 0 and anything above 9 give the empty
    // entry. Both are static, so the returned reference stays valid.
    return i == 0 || i > std::size(table) ? none : table[i - 1];
}

} // namespace elev
