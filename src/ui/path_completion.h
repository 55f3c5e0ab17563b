#pragma once

class QCompleter;
class QLineEdit;

namespace elev::ui {

// Makes a path box complete folder and file names from the file system as the user types.
// The completer belongs to the box; the box's look and place stay as they are.
QCompleter* CompleteFilePaths(QLineEdit* box);

} // namespace elev::ui
