#include "ui/editor_conveniences.h"

#include "model/cell_grid.h"
#include "ui/go_to_cell_dialog.h"
#include "ui/grid_overlay.h"
#include "ui/main_window.h"
#include "ui/map_canvas.h"
#include "ui/overview_window.h"
#include "ui/pixel_rect_qt.h"
#include "ui/settings_store.h"
#include "ui/shortcuts_window.h"
#include "ui/viewport.h"
#include "ui/window_shortcuts.h"

#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

namespace elev::ui {
namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

// First shown, a small window goes beside the main window's right edge, or inside its right
// edge when the screen ends there, so that it covers neither the tools nor the map's middle.
void PlaceBeside(QWidget* w, const QWidget& main) {
    const QRect frame = main.frameGeometry();
    QPoint at(frame.right() + 8, frame.top());
    if (const QScreen* screen = main.screen()) {
        const QRect free = screen->availableGeometry();
        if (at.x() + w->width() > free.right())
            at.setX(std::max(free.left(), frame.right() - w->width() - 24));
    }
    w->move(at);
}

void ShowWindow(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

EditorConveniences::EditorConveniences(MainWindow& window, MessageBoxes& boxes)
    : QObject(&window), window_(window), ownSettings_(std::make_unique<SettingsStore>()),
      settings_(*ownSettings_), openFiles_(settings_), overview_(new OverviewWindow(&window)),
      goToCell_(new GoToCellDialog(boxes, &window)), shortcuts_(new ShortcutsWindow(&window)) {
    MapCanvas* canvas = window.canvas();
    // The grid lies on the map under the selection and pen outlines.
    canvas->overlayPainter = [this, outlines = canvas->overlayPainter](QPainter& p,
                                                                       const QRect& exposed) {
        if (gridShown_ && window_.map())
            PaintGrid(p, window_.canvasGeometry(), exposed);
        if (outlines)
            outlines(p, exposed);
    };
    // A new map or a new size: the overview starts again from the new picture.
    canvas->onPictureReplaced = [this] {
        if (overview_->isVisible())
            refreshOverview();
    };
    canvas->installEventFilter(this);
    window.viewport()->client()->installEventFilter(this);
    window.installEventFilter(this);

    goToCell_->mapBounds = [this]() -> std::optional<GridBounds> {
        if (!window_.map())
            return std::nullopt;
        return window_.map()->bounds();
    };
    goToCell_->centreOn = [this](CellPoint cell) { window_.centreViewOn(cell); };

    overview_->onCentreOn = [this](QPoint pixel) {
        window_.centreViewOn(window_.canvasGeometry().cellOfImagePixel(pixel.x(), pixel.y()));
    };
    overview_->onClosedByUser = [this] { storeFlag(kShowOverview, false); };

    InstallWindowShortcuts(window, WindowCommands{
                                       [this] { openFiles(); },
                                       [this] { openGoToCell(); },
                                       [this] { setGridShown(!gridShown_); },
                                       [this] { setOverviewShown(!overviewShown()); },
                                       [this] { showShortcuts(); },
                                   });

    gridShown_ = settings_.value(kShowGrid) == kTrue;
    // shown with the main window, beside it
    restoreOverview_ = settings_.value(kShowOverview) == kTrue;
}

EditorConveniences::~EditorConveniences() = default;

void EditorConveniences::placeBesideWindow(QWidget* w) {
    PlaceBeside(w, window_);
}

void EditorConveniences::storeFlag(const QString& key, bool on) {
    settings_.setValue(key, on ? kTrue : kFalse);
}

void EditorConveniences::setGridShown(bool shown) {
    gridShown_ = shown;
    storeFlag(kShowGrid, shown);
    window_.canvas()->update();
}

bool EditorConveniences::overviewShown() const {
    return overview_->isVisible();
}

void EditorConveniences::setOverviewShown(bool shown) {
    storeFlag(kShowOverview, shown);
    if (!shown) {
        overview_->hide();
        return;
    }
    refreshOverview();
    if (!overviewPlaced_ && window_.isVisible()) {
        placeBesideWindow(overview_);
        overviewPlaced_ = true;
    }
    ShowWindow(overview_);
    if (window_.isVisible())
        window_.activateWindow(); // the keys stay with the map
}

// The whole overview anew: after it was hidden, when the map was replaced.
void EditorConveniences::refreshOverview() {
    if (window_.map())
        overview_->showMap(window_.canvas()->picture());
    else
        overview_->clearMap();
    showVisiblePart();
}

void EditorConveniences::showMapChange(const SessionChange& change) {
    if (!overview_->isVisible() || !window_.map())
        return; // shown again, it is made anew
    const QImage& picture = window_.canvas()->picture();
    if (change.wholeMap) {
        overview_->showMap(picture);
        return;
    }
    const CanvasGeometry& g = window_.canvasGeometry();
    for (const GridBounds& cells : change.mapCells)
        if (const auto o = Overlap(cells, g.bounds))
            overview_->updatePart(picture, QRectOf(g.imageRectOf(*o)));
}

void EditorConveniences::showVisiblePart() {
    if (!window_.map())
        return;
    const QSize view = window_.viewport()->clientSize();
    const PixelRect r = VisibleImagePart(window_.canvasGeometry(), view.width(), view.height());
    overview_->setVisiblePart(QRectOf(r));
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
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        overview_->isVisible())
        showVisiblePart();
    return false;
}

void EditorConveniences::openFiles() {
    const QStringList files = openFiles_.choose(&window_);
    if (files.isEmpty())
        return;
    window_.dropFiles(files); // which remembers them
}

void EditorConveniences::openGoToCell() {
    if (window_.map())
        goToCell_->showForTyping();
}

void EditorConveniences::showShortcuts() {
    ShowWindow(shortcuts_);
}

} // namespace elev::ui
