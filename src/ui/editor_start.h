#pragma once

#include "ui/main_window.h"

#include <QStringList>
#include <memory>

namespace elev::ui {

// Makes and shows the main window and takes the files named at the start, in order, as if
// they had been dropped on it. On a big map the read is most of the start, so the first file
// is read while the window is being made, unless a recovery journal is left to offer first.
// The window shows its messages through `boxes` (Qt's own message boxes when null).
std::unique_ptr<MainWindow> StartEditor(const QStringList& files, MessageBoxes* boxes = nullptr);

} // namespace elev::ui
