#include "ui/editor_start.h"
#include "ui/icons.h"
#include "formats/temp_files.h"

#include <QApplication>
#include <QStringList>

#include <csignal>

// elevdump-editor [FILE...]: opens the editor; each file is taken as if it had been dropped
// on the window, in order.
int main(int argc, char** argv) {
    // A reader of a fifo that leaves before the end of a save must not end the editor with
    // the edits unsaved: the write then fails with EPIPE and the save reports it.
    std::signal(SIGPIPE, SIG_IGN);
    // A save that SIGINT, SIGTERM or SIGHUP ends leaves no temporary file beside its target.
    elev::RemoveTempFilesOnSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("elevdump-editor"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setDesktopFileName(QStringLiteral("elevdump-editor"));
    QApplication::setWindowIcon(elev::ui::AppIcon());
    const std::unique_ptr<elev::ui::MainWindow> window =
        elev::ui::StartEditor(app.arguments().mid(1));
    return app.exec();
}
