#pragma once

// An editor window for the window benchmarks: offscreen unless a platform is chosen, its
// message boxes answered Yes, its settings store in a scratch folder.

#include "ui/form1.h"
#include "ui/map_canvas.h"
#include "ui/message_boxes.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdlib>
#include <memory>

namespace elev::bench {

class YesBoxes : public ui::MessageBoxes {
  public:
    QMessageBox::StandardButton ask(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                    QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override {
        return QMessageBox::Yes;
    }
};

inline QTemporaryDir& ScratchFolder() {
    static QTemporaryDir dir;
    return dir;
}

// The application, made on first use; it lives until the process ends.
inline QApplication& App() {
    static int argc = 1;
    static char name[] = "bench_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        auto* a = new QApplication(argc, argv);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           ScratchFolder().filePath("settings"));
        return a;
    }();
    return *app;
}

struct Window {
    YesBoxes boxes;
    std::unique_ptr<ui::Form1> form;
    // A window whose viewport's inner area is viewW x viewH pixels.
    explicit Window(int viewW = 526, int viewH = 445) {
        App();
        form = std::make_unique<ui::Form1>(&boxes);
        form->resize(viewW + 115, viewH + 49);
        form->show();
        QApplication::processEvents();
    }
    ~Window() { form.reset(); }
    void click(const char* name) { form->findChild<QAbstractButton*>(name)->click(); }
};

} // namespace elev::bench
