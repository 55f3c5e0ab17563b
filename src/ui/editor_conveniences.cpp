#include "ui/editor_conveniences.h"

#include "ui/beside_main_window.h"
#include "ui/go_to_cell_dialog.h"
#include "ui/main_window.h"
#include "ui/overview_window.h"
#include "ui/settings_store.h"
#include "ui/shortcuts_window.h"

#include <QEvent>

namespace elev::ui {
EditorConveniences::EditorConveniences(MainWindow& window, MessageBoxes& boxes)
    : QObject(&window), window_(window), settings_(window.settings()),
      openFiles_(settings_), overview_(new OverviewWindow(&window)),
      goToCell_(new GoToCellDialog(boxes, &window)), shortcuts_(new ShortcutsWindow(&window)) {
    setUpGrid();
    setUpOverview();
    window.installEventFilter(this);
    setUpGoToCell();
    installShortcuts();

    gridShown_ = settings_.flag(kShowGrid, false);
    // shown with the main window, beside it
    restoreOverview_ = settings_.flag(kShowOverview, false);
}

EditorConveniences::~EditorConveniences() = default;

void EditorConveniences::placeBesideWindow(QWidget* w) {
    w->move(PlaceBeside(window_, w->size(), OverviewPlace()));
}

void EditorConveniences::showOnTop(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

bool EditorConveniences::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &window_) {
        // The editor is closing: its own windows go with it, the stored choice stays.
        if (event->type() == QEvent::Show && restoreOverview_) {
            restoreOverview_ = false;
            setOverviewShown(true);
        }
        if (event->type() == QEvent::Hide && !event->spontaneous()) {
            overview_->hide();
            goToCell_->hide();
            shortcuts_->hide();
        }
        return false;
    }
    // the canvas or the viewport moved or changed size: the overview frames the new part
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        overview_->isVisible())
        showVisiblePart();
    return false;
}

} // namespace elev::ui
