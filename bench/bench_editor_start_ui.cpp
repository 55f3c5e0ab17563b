// Whole-process measure of the editor's start with a map: the editor starts as its main does,
// with the files named on the command line, paints the map once and quits. Time it
// beside `elevdump info` on the same file.
//
//     bench_editor_start_ui FILE...
#include "ui/editor_start.h"

#include <QApplication>
#include <QStringList>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const std::unique_ptr<elev::ui::MainWindow> window =
        elev::ui::StartEditor(app.arguments().mid(1));
    QApplication::processEvents();
    window->repaint(); // the shown map
    return window->mapFileName().empty() ? 1 : 0;
}
