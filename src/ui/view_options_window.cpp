/*
 * Moves one set of view options between three forms: the boxes, a ViewOptions value and the
 * settings store. A change by the user runs from a box's signal through handOn to the changed
 * callback, which gets the full set read back from the boxes. showOptions goes the other way and
 * raises showing_, so that the signals it causes stop in handOn. Load and Store work on the
 * settings store alone and touch no box, so the window's owner has to call them and pass the
 * values along.
 */
#include "ui/view_options_window.h"

#include "ui/settings_store.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

namespace elev::ui {
namespace {

// The ranges of the boxes, which the stored values are held to as well.
constexpr double kMinZFactor = 0.001;
// The lower limit above is one unit of the three decimals that zFactor_ is given; with fewer
// decimals the box would round it to 0.
constexpr double kMaxZFactor = 10000;

QDoubleSpinBox* NumberBox(const char* name, double lo, double hi, int decimals, double step,
                          const QString& tip) {
    // Made without a parent: setLayout in the constructor hands the box to the window, which then
    // deletes it.
    auto* box = new QDoubleSpinBox;
    box->setObjectName(QLatin1String(name));
    box->setRange(lo, hi);
    box->setDecimals(decimals);
    box->setSingleStep(step);
    box->setToolTip(tip);
    box->setAccessibleName(tip);
    box->setKeyboardTracking(false); // typed digits count when complete
    return box;
}

QCheckBox* Check(const char* name, const QString& text) {
    auto* box = new QCheckBox(text);
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(text);
    return box;
}

} // namespace

ReliefOptions ViewOptions::drawn() const {
    ReliefOptions o;
    o.shade = relief;
    o.azimuth = azimuth;
    o.altitude = altitude;
    o.zFactor = zFactor;
    o.multidirectional = multidirectional;
    // An interval of 0 means no lines. With contours off and an interval of 10 this gives 0, while
    // the options keep the 10 for when the lines are switched on again.
    o.contourInterval = contours ? contourInterval : 0;
    return o;
}

ViewOptionsWindow::ViewOptionsWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool), relief_(Check("Check_Relief", tr("Relief shading (L)"))),
      azimuth_(NumberBox("Number_Azimuth", 0, 360, 1, 15,
                         tr("Azimuth of the light, degrees clockwise from north"))),
      altitude_(NumberBox("Number_Altitude", 0, 90, 1, 5,
                          tr("Altitude of the light, degrees above the horizon"))),
      zFactor_(NumberBox("Number_ZFactor", kMinZFactor, kMaxZFactor, 3, 0.5,
                         tr("Z-factor: heights are multiplied by it for the shading"))),
      multidirectional_(Check("Check_Multidirectional", tr("Light from four directions"))),
      contours_(Check("Check_Contours", tr("Contour lines (C)"))), interval_(new QSpinBox) {
    setObjectName(QStringLiteral("Form_ViewOptions"));
    setWindowTitle(tr("View options"));
    interval_->setObjectName(QStringLiteral("Number_ContourInterval"));
    interval_->setRange(1, kMaxContourInterval);
    interval_->setToolTip(tr("Contour interval in height units; every fifth line is stronger"));
    interval_->setAccessibleName(interval_->toolTip());
    interval_->setKeyboardTracking(false);

    auto* form = new QFormLayout;
    form->addRow(relief_);
    form->addRow(tr("Azimuth"), azimuth_);
    form->addRow(tr("Altitude"), altitude_);
    form->addRow(tr("Z-factor"), zFactor_);
    form->addRow(multidirectional_);
    form->addRow(contours_);
    form->addRow(tr("Interval"), interval_);
    setLayout(form);

    for (QCheckBox* box : {relief_, multidirectional_, contours_})
        connect(box, &QCheckBox::toggled, this, [this] { handOn(); });
    for (QDoubleSpinBox* box : {azimuth_, altitude_, zFactor_})
        connect(box, &QDoubleSpinBox::valueChanged, this, [this] { handOn(); });
    connect(interval_, &QSpinBox::valueChanged, this, [this] { handOn(); });
    // Fills in the defaults; without this the azimuth would start at its box's minimum of 0 and
    // not at 315. The signals are connected by now, but showing_ keeps them from going out, and
    // changed is not set yet either.
    showOptions(ViewOptions{});
}

ViewOptionsWindow::~ViewOptionsWindow() = default;

ViewOptions ViewOptionsWindow::Load(const SettingsStore& store) {
    ViewOptions o;
    // Each field serves as its own fallback, so the defaults are written down in ViewOptions
    // alone.
    o.relief = store.flag(kShowRelief, o.relief);
    o.contours = store.flag(kShowContours, o.contours);
    o.multidirectional = store.flag(kMultidirectional, o.multidirectional);
    // The limits here and below must match those of the boxes. A box clamps what it is given, so
    // options() would otherwise differ from what was loaded.
    o.azimuth = store.realNumber(kAzimuth, 0, 360, o.azimuth);
    o.altitude = store.realNumber(kAltitude, 0, 90, o.altitude);
    o.zFactor = store.realNumber(kZFactor, kMinZFactor, kMaxZFactor, o.zFactor);
    o.contourInterval =
        store.wholeNumber(kContourInterval, 1, kMaxContourInterval, o.contourInterval);
    return o;
}

void ViewOptionsWindow::Store(SettingsStore& store, const ViewOptions& o) {
    const auto flag = &SettingsStore::FlagText;
    store.setValuesSoon({
        {kShowRelief, flag(o.relief)},
        {kShowContours, flag(o.contours)},
        {kMultidirectional, flag(o.multidirectional)},
        {kAzimuth, QString::number(o.azimuth)},
        {kAltitude, QString::number(o.altitude)},
        {kZFactor, QString::number(o.zFactor)},
        {kContourInterval, QString::number(o.contourInterval)},
    });
}

void ViewOptionsWindow::showOptions(const ViewOptions& o) {
    // Each setter below signals when its value changes. Handed on at that point, the options would
    // be a mixture, for example the new relief with the old azimuth.
    showing_ = true;
    relief_->setChecked(o.relief);
    azimuth_->setValue(o.azimuth);
    altitude_->setValue(o.altitude);
    zFactor_->setValue(o.zFactor);
    multidirectional_->setChecked(o.multidirectional);
    contours_->setChecked(o.contours);
    interval_->setValue(o.contourInterval);
    // The multidirectional light takes no azimuth.
    azimuth_->setEnabled(!o.multidirectional);
    showing_ = false;
}

// Values come back as the boxes hold them, rounded to their decimals: a z-factor of 0.1234 given
// to showOptions returns as 0.123.
ViewOptions ViewOptionsWindow::options() const {
    ViewOptions o;
    o.relief = relief_->isChecked();
    o.azimuth = azimuth_->value();
    o.altitude = altitude_->value();
    o.zFactor = zFactor_->value();
    o.multidirectional = multidirectional_->isChecked();
    o.contours = contours_->isChecked();
    o.contourInterval = interval_->value();
    return o;
}

void ViewOptionsWindow::handOn() {
    if (showing_)
        return;
    // showOptions sets this for itself, because its signals end at the return above.
    azimuth_->setEnabled(!multidirectional_->isChecked());
    // The owner may leave changed unset; the boxes then work without telling it.
    if (changed)
        changed(options());
}

} // namespace elev::ui
