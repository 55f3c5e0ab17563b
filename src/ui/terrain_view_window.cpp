/*
 * Builds a window that either draws the map through an OpenGL widget or gives the reason why it
 * cannot, as a probe in the constructor decides. In the second case gl_ and the controls stay
 * null, and the forwarding methods do nothing, so callers need not ask which case holds. Otherwise
 * the bar's controls and the Home and F shortcuts are connected to the drawing, and the map
 * source, the changes and the view centre are passed on to it.
 */
#include "ui/terrain_view_window.h"

#include "ui/opengl_probe.h"
#include "ui/terrain_gl_view.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace elev::ui {

TerrainViewWindow::TerrainViewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("View3D"));
    setWindowTitle(QStringLiteral("3D view"));
    setAccessibleName(QStringLiteral("3D view"));
    // Escape closes the window, whether it draws or says why it cannot.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // onEscape is looked up at each key press, so the owner may set it after the window is built.
    connect(escape, &QShortcut::activated, this, [this] {
        if (onEscape)
            onEscape();
        else
            hide();
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    const OpenGlProbe& probe = ProbeOpenGl();
    if (!probe.usable) {
        refusal_ = new QLabel(probe.refusal(), this);
        refusal_->setObjectName(QStringLiteral("View3DRefusal"));
        refusal_->setWordWrap(true);
        refusal_->setAlignment(Qt::AlignCenter);
        refusal_->setAccessibleName(probe.refusal());
        column->addWidget(refusal_);
        resize(420, 160);
        // After this return followBox() and exaggerationBox() give null too, just as glView()
        // does.
        return;
    }

    auto* bar = new QHBoxLayout;
    follow_ = new QCheckBox(QStringLiteral("Follow the 2D view"), this);
    follow_->setObjectName(QStringLiteral("View3DFollow"));
    follow_->setToolTip(QStringLiteral("The camera looks at the middle of the 2D view (F)"));
    bar->addWidget(follow_);
    auto* heightLabel = new QLabel(QStringLiteral("Height x"), this);
    bar->addWidget(heightLabel);
    exaggeration_ = new QDoubleSpinBox(this);
    exaggeration_->setObjectName(QStringLiteral("View3DExaggeration"));
    // The range leaves out zero and negative factors, so the box cannot flatten the surface
    // completely or turn it upside down.
    exaggeration_->setRange(0.1, 50.0);
    exaggeration_->setSingleStep(0.5);
    exaggeration_->setDecimals(1);
    // Set before the box is connected further down, so the drawing is not told of it; its own
    // starting factor has to agree with 1.0.
    exaggeration_->setValue(1.0);
    exaggeration_->setToolTip(QStringLiteral("Height exaggeration"));
    exaggeration_->setAccessibleName(QStringLiteral("Height exaggeration"));
    heightLabel->setBuddy(exaggeration_);
    bar->addWidget(exaggeration_);
    auto* whole = new QPushButton(QStringLiteral("Whole map"), this);
    whole->setObjectName(QStringLiteral("View3DWholeMap"));
    whole->setToolTip(QStringLiteral("Show the whole map (Home)"));
    bar->addWidget(whole);
    bar->addStretch(1);
    column->addLayout(bar);

    gl_ = new TerrainGlView(this);
    // The stretch of 1 gives the drawing the extra height when the window grows, while the bar
    // keeps its own.
    column->addWidget(gl_, 1);
    resize(640, 480);

    connect(follow_, &QCheckBox::toggled, gl_, &TerrainGlView::setFollowing);
    connect(exaggeration_, &QDoubleSpinBox::valueChanged, gl_, &TerrainGlView::setExaggeration);
    connect(whole, &QPushButton::clicked, gl_, &TerrainGlView::resetCamera);
    auto* home = new QShortcut(QKeySequence(Qt::Key_Home), this);
    connect(home, &QShortcut::activated, gl_, &TerrainGlView::resetCamera);
    auto* followKey = new QShortcut(QKeySequence(Qt::Key_F), this);
    // The key toggles the box and not the drawing itself: the box's toggled signal carries the new
    // state on, so the two cannot disagree.
    connect(followKey, &QShortcut::activated, follow_, &QCheckBox::toggle);
}

// The functions are moved into the drawing and kept there, so whatever they capture must outlive
// it. In the refusal case they are dropped.
void TerrainViewWindow::setSource(std::function<const CellGrid*()> map,
                                  std::function<MapMode()> mode,
                                  std::function<int32_t()> zeroLevel) {
    if (!gl_)
        return;
    gl_->map = std::move(map);
    gl_->mode = std::move(mode);
    gl_->zeroLevel = std::move(zeroLevel);
}

void TerrainViewWindow::mapReplaced() {
    if (gl_)
        gl_->mapReplaced(true);
}

void TerrainViewWindow::showMapChange(const SessionChange& change) {
    if (gl_)
        gl_->showMapChange(change);
}

// Passed on whether or not the follow box is checked, so the drawing gets the current centre in
// either state.
void TerrainViewWindow::setViewCentre(double cellX, double cellY) {
    if (gl_)
        gl_->setViewCentre(cellX, cellY);
}

void TerrainViewWindow::closeEvent(QCloseEvent* event) {
    // A spontaneous close comes from the window system, as from the close box; a close() called by
    // the program is not reported. The window is not set to delete itself on closing, so it is
    // merely hidden and can be shown again.
    if (event->spontaneous() && onClosedByUser)
        onClosedByUser();
    QWidget::closeEvent(event);
}

} // namespace elev::ui
