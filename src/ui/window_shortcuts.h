#pragma once

#include <functional>
#include <initializer_list>

class QKeySequence;
class QWidget;

namespace elev::ui {

class MainWindow;

// The window commands that have no button of their own.
struct WindowCommands {
    std::function<void()> open;           // Ctrl+O
    std::function<void()> goToCell;       // Ctrl+G
    std::function<void()> toggleGrid;     // G
    std::function<void()> toggleOverview; // F2
    std::function<void()> showShortcuts;  // F1
};

// The editor's keyboard shortcuts beyond Ctrl+S, Z, C, V, Q and Escape (which the window
// makes itself): zoom, Center, Select ALL, Rotate and the flips, Delete (the floating block
// dropped unwritten), a letter per tool, the brush size and shape, and the window commands. Those that act through a button do exactly what a
// click on it does, and only while it is enabled.
//
// Keys that a text box would take as typing (letters, brackets, the keypad's + and -) and
// the view and selection keys do nothing while a text box has the keyboard focus, nor while a
// mouse button is held; the window commands (Ctrl+O, Ctrl+G, F1, F2) work at any time.
void InstallWindowShortcuts(MainWindow& window, const WindowCommands& commands);

// Keys that wait while the user types in a box (they type there), holds a mouse button or is
// in the middle of a stroke. They go through the window's key table, so that a press that
// several of one action's keys match still acts once.
void BindEditing(MainWindow* window, std::initializer_list<QKeySequence> keys,
                 std::function<void()> act);

// Whether the keyboard focus is in a text box that can be typed in.
bool TypingInABox();

// The window's tool window (the overview, View options) that has the keyboard, or null. The
// main window's shortcuts work in its tool windows too: Escape there closes the tool window.
QWidget* ActiveToolWindow(const QWidget& window);

} // namespace elev::ui
