// Relief shading and contour lines over the colouring wired in: L and C toggle them, F4 opens
// and closes the View options window, and the choice is remembered under keys of its own.

#include "ui/beside_main_window.h"
#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/settings_store.h"
#include "ui/view_options_window.h"
#include "ui/window_shortcuts.h"

#include <QKeySequence>
#include <QShortcut>

namespace elev::ui {
void MainWindow::setUpViewOptions() {
    viewOptions_ = new ViewOptionsWindow(this);
    viewOptions_->changed = [this](const ViewOptions& o) { setViewOptions(o); };
    const ViewOptions stored = ViewOptionsWindow::Load(settings());
    viewOptions_->showOptions(stored);
    relief_ = stored.drawn();

    // Letters, which wait as the other editing keys do.
    const auto toggle = [this](bool ViewOptions::*which) {
        return [this, which] {
            ViewOptions o = viewOptions_->options();
            o.*which = !(o.*which);
            setViewOptions(o);
        };
    };
    BindEditing(this, {QKeySequence(Qt::Key_L)}, toggle(&ViewOptions::relief));
    BindEditing(this, {QKeySequence(Qt::Key_C)}, toggle(&ViewOptions::contours));
    auto* open = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(open, &QShortcut::activated, this, [this] {
        // F4 shows and hides the window, from the map or from the window itself.
        if (viewOptions_->isVisible()) {
            viewOptions_->hide();
            activateWindow();
            return;
        }
        if (!viewOptions_->property("placed").toBool()) {
            // not shown yet: room for the frame the window manager adds
            viewOptions_->move(
                PlaceBeside(*this, viewOptions_->sizeHint() + QSize(16, 40), ViewOptionsPlace()));
            viewOptions_->setProperty("placed", true);
        }
        viewOptions_->show();
        viewOptions_->raise();
    });
}

void MainWindow::setViewOptions(const ViewOptions& options) {
    viewOptions_->showOptions(options);
    ViewOptionsWindow::Store(settings(), options);
    const ReliefOptions drawn = options.drawn();
    if (drawn == relief_)
        return;
    relief_ = drawn;
    if (!map())
        return;
    redrawMap();
    if (conveniences_) {
        SessionChange whole;
        whole.wholeMap = true;
        conveniences_->showMapChange(whole); // the overview shows the same shading
    }
}

} // namespace elev::ui
