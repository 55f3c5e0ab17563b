#pragma once

// The keyboard shortcuts that a keyboard map can change, each with the effect it must have.
// The same table drives the tests that send keys straight to the window and the test that
// types them on a real keyboard map through an X server.

#include "model/cell_grid.h"
#include "model/tool_kind.h"
#include "support/editor_harness.h"
#include "tools/brush_footprint.h"

#include <QRect>
#include <QString>
#include <functional>
#include <span>

namespace elev::ui {

class TestFolder;

constexpr int32_t kShortcutMapW = 64, kShortcutMapH = 48; // the test map: x 0 .. 63, y 0 .. 47

// What a shortcut can change, taken before and after a key.
struct WindowState {
    int32_t zoom;
    QRect canvas;
    bool selected;
    ToolKind tool;
    Brush brush;
    QString rotation;
    CellGrid block;
    bool floating;
    CellGrid map;
    bool grid;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

WindowState StateOf(Editor& ed);

struct KeyCase {
    const char* name;
    Qt::Key key;                  // the key event as Qt reports it ...
    Qt::KeyboardModifiers modifiers;
    const char* typed;            // ... and the keys a user presses for it, as xdotool names them
    std::function<void(Editor&)> before; // brings the window to where the key has an effect
    std::function<void(Editor&, const WindowState& old)> check;
};

std::span<const KeyCase> ShortcutKeyCases();

// A new window with the test map, active, the keyboard focus on a button.
void ReadyForKeys(Editor& ed, const TestFolder& folder);

} // namespace elev::ui
