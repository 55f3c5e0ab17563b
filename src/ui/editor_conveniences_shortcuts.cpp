// The keyboard shortcuts of the window commands, and their list (F1).

#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/shortcuts_window.h"
#include "ui/window_shortcuts.h"

namespace elev::ui {

// The commands are passed by position, so their order must match what WindowCommands expects. The
// grid and overview entries are toggles: each reads the state at the time of the call and passes
// its opposite.
void EditorConveniences::installShortcuts() {
    InstallWindowShortcuts(window_, WindowCommands{
                                        [this] { openFiles(); },
                                        [this] { openGoToCell(); },
                                        [this] { setGridShown(!gridShown_); },
                                        [this] { setOverviewShown(!overviewShown()); },
                                        [this] { showShortcuts(); },
                                    });
}

// Reuses the one window made in the constructor, so a repeated call brings it forward again.
void EditorConveniences::showShortcuts() {
    showOnTop(shortcuts_);
}

} // namespace elev::ui
