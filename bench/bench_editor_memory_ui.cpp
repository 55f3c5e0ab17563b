// The editor's memory with a map file loaded through the window's intake, after the load and
// after one stroke of the height pen, in bytes per cell of the map (resident set and its peak):
//     bench_editor_memory_ui <elevdump file>
// Make the file with bench_make_big_map first, so that this process holds nothing else.

#include "ui_window.h"

#include <QWidget>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

// VmRSS or VmHWM of this process in bytes.
double StatusBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(std::string(key).size())) * 1024.0;
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    using namespace elev::bench;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <elevdump file>\n", argv[0]);
        return 2;
    }
    Window w;
    const double base = StatusBytes("VmRSS:");
    w.form->dropFile(QString::fromLocal8Bit(argv[1]));
    QApplication::processEvents();
    if (!w.form->map()) {
        std::fprintf(stderr, "the file was not loaded\n");
        return 1;
    }
    const double cells = double(w.form->map()->size());
    const auto report = [&](const char* when) {
        std::printf("%-18s resident %.2f bytes/cell (%.2f above the empty window), peak %.2f\n",
                    when, StatusBytes("VmRSS:") / cells, (StatusBytes("VmRSS:") - base) / cells,
                    StatusBytes("VmHWM:") / cells);
    };
    std::printf("%.0f cells\n", cells);
    report("after the load");
    w.click("Command_HgtMinus");
    QWidget* canvas = w.form->canvas();
    const QPoint at(canvas->parentWidget()->width() / 2 - canvas->x(),
                    canvas->parentWidget()->height() / 2 - canvas->y());
    Send(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 20; ++k)
        Send(canvas, QEvent::MouseMove, at + QPoint(k, 0), Qt::NoButton, Qt::LeftButton);
    Send(canvas, QEvent::MouseButtonRelease, at + QPoint(20, 0), Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
    report("after one stroke");
    return 0;
}
