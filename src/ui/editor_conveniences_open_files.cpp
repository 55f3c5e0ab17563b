// Ctrl+O: the files chosen in the file dialog are opened as if they were dropped on the window.

#include "ui/editor_conveniences.h"
#include "ui/main_window.h"

namespace elev::ui {

void EditorConveniences::openFiles() {
    const QStringList files = openFiles_.choose(&window_);
    if (files.isEmpty())
        return;
    window_.dropFiles(files); // which remembers them
}

} // namespace elev::ui
