// Relief shading and contour lines over the colouring wired in: L and C toggle them, F4 opens
// the View options window, and the choice is remembered under keys of its own.

#include "ui/editor_conveniences.h"
#include "ui/main_window.h"
#include "ui/overview_window.h"
#include "ui/settings_store.h"
#include "ui/view_options_window.h"
#include "ui/window_shortcuts.h"

#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

namespace elev::ui {
namespace {

// Where the window goes when first shown: beside the main window, so that it covers neither
// the tools nor the map, and right of the overview's place at the main window's top right
// corner, so that the two stay apart; below the overview's place when the screen ends first.
QPoint ViewOptionsPlace(const QWidget& main, QSize size) {
    size += QSize(16, 40); // room for the frame the window manager adds
    const QRect frame = main.frameGeometry();
    QPoint at(frame.right() + 8 + OverviewWindow::kMaxSide + 16, frame.top());
    if (const QScreen* screen = main.screen()) {
        const QRect free = screen->availableGeometry();
        if (at.x() + size.width() > free.right()) {
            at.setX(
                std::max(free.left(), std::min(frame.right() + 8, free.right() - size.width())));
            at.setY(std::max(free.top(), std::min(frame.top() + OverviewWindow::kMaxSide + 40,
                                                  free.bottom() - size.height())));
        }
    }
    return at;
}

} // namespace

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
        if (!viewOptions_->property("placed").toBool()) {
            viewOptions_->move(ViewOptionsPlace(*this, viewOptions_->sizeHint()));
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
