// Whole-process measure of the editor's start with a map: the window opens, reads the files
// named on the command line as if they had been dropped, paints the map once and quits. Time it
// beside `elevdump info` on the same file.
//
//     bench_editor_start_ui FILE...
#include "ui/main_window.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    elev::ui::MainWindow window;
    window.show();
    window.dropFiles(app.arguments().mid(1));
    QApplication::processEvents();
    window.repaint(); // the shown map
    return window.mapFileName().empty() ? 1 : 0;
}
