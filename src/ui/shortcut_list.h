#pragma once

#include <span>

namespace elev::ui {

// One line of the shortcut list: the keys (or mouse action) as the user presses them, and what
// they do. The F1 window shows this list; the window's shortcuts are made to match it.
struct ShortcutLine {
    const char* keys;
    const char* does;
};

std::span<const ShortcutLine> ShortcutLines();

} // namespace elev::ui
