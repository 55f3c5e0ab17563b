#include "ui/main_window.h"
#include "ui/icons.h"

#include <QApplication>
#include <QStringList>

// elevdump-editor [FILE...]: opens the editor; each file is taken as if it had been dropped
// on the window, in order.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("elevdump-editor"));
    QApplication::setApplicationDisplayName(QString());
    QApplication::setDesktopFileName(QStringLiteral("elevdump-editor"));
    QApplication::setWindowIcon(elev::ui::AppIcon());
    const QStringList files = app.arguments().mid(1);
    elev::ui::MainWindow window;
    window.show();
    window.dropFiles(files);
    return app.exec();
}
