/*
 * Holds the editor's keys and what they do as a fixed table of texts, handed out as a read-only
 * view.
 */
#include "ui/shortcut_list.h"

namespace elev::ui {
namespace {

// These are texts only and bind no key, so a changed shortcut has to be changed here as well. Keys
// that do the same are parted by a comma and a space, as in "Ctrl+Y, Ctrl+Shift+Z", while in
// "Ctrl+," the comma is the key itself. The Preferences text is one string written as two adjacent
// literals, with no comma between them.
constexpr ShortcutLine kLines[] = {
    {"Ctrl+O", "Open elevdump or fragment files"},
    {"Ctrl+S", "Open the Save dialog"},
    {"Ctrl+E", "Export heightmap"},
    {"Ctrl+I", "Import heightmap"},
    {"Ctrl+Q", "Exit (asks first)"},
    {"Ctrl+Z", "Undo"},
    {"Ctrl+Y, Ctrl+Shift+Z", "Redo"},
    {"Ctrl+C", "Copy the selection"},
    {"Ctrl+V", "Paste the floating block into the map"},
    {"Ctrl+A", "Select ALL"},
    {"Escape", "Switch the active tool off"},
    {"Ctrl+=, Ctrl++, keypad +", "Zoom in"},
    {"Ctrl+-, keypad -", "Zoom out"},
    {"Mouse wheel", "Zoom in or out about the pointer"},
    {"Ctrl+0", "Center the map in the view"},
    {"Right button drag", "Move the map, or the floating block"},
    {"Ctrl+G", "Go to a cell or a page"},
    {"G", "Show or hide the grid"},
    {"F2", "Show or hide the overview"},
    {"F3", "Show or hide the 3D view"},
    {"L", "Show or hide relief shading"},
    {"C", "Show or hide contour lines"},
    {"F4", "View options: the light of the relief, the contour interval"},
    {"F1", "The list of keys"},
    {"Ctrl+,", "Preferences: undo levels and memory, recovery journal, turning blocks in place, "
               "protecting unsaved work"},
    {"R", "Rotate the floating block a quarter turn"},
    {"H", "H flip the floating block"},
    {"V", "V flip the floating block"},
    {"Delete", "Drop the floating block without writing it into the map"},
    {"I", "Pipette"},
    {"P", "Pencil"},
    {"F", "Fill Rectangle"},
    {"S", "Select"},
    {"D", "Height Rectangle"},
    {"E", "Height Pen"},
    {"B", "Smooth Pen"},
    {"N", "Smooth Rectangle"},
    {"M", "Multiplier"},
    {"[", "Smaller brush"},
    {"]", "Larger brush"},
    {"Shift+[", "Square brush"},
    {"Shift+]", "Round brush"},
};

} // namespace

// The table has static storage, so the span stays valid for the whole run and callers need no
// copy. Its length comes from the array, and a new row needs no count changed.
std::span<const ShortcutLine> ShortcutLines() {
    return kLines;
}

} // namespace elev::ui
