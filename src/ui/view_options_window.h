#pragma once

#include "render/relief.h"

#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QSpinBox;

namespace elev::ui {

class SettingsStore;

// How the canvas shows the shape of the land over its colouring: relief shading (L) and
// contour lines (C), both off by default, with the light, the z-factor and the interval.
struct ViewOptions {
    bool relief = false;
    bool contours = false;
    double azimuth = 315;
    double altitude = 45;
    double zFactor = 1;
    bool multidirectional = false;
    int32_t contourInterval = 10;

    // What the colouring draws: nothing more when both are off.
    ReliefOptions drawn() const;
    friend bool operator==(const ViewOptions&, const ViewOptions&) = default;
};

// The View options window (F4): relief shading and its light, contour lines and their
// interval, each change shown on the map at once. The values live under keys of their own in
// the settings store. Modeless, hidden rather than destroyed.
class ViewOptionsWindow : public QWidget {
    Q_OBJECT
  public:
    static inline const QString kShowRelief = QStringLiteral("Show_Relief");
    static inline const QString kShowContours = QStringLiteral("Show_Contours");
    static inline const QString kAzimuth = QStringLiteral("Relief_Azimuth");
    static inline const QString kAltitude = QStringLiteral("Relief_Altitude");
    static inline const QString kZFactor = QStringLiteral("Relief_Z_Factor");
    static inline const QString kMultidirectional = QStringLiteral("Relief_Multidirectional");
    static inline const QString kContourInterval = QStringLiteral("Contour_Interval");

    explicit ViewOptionsWindow(QWidget* parent);
    ~ViewOptionsWindow() override;

    // The stored values; a missing or unreadable one gives its default. Store hands all of
    // them to the store at once, which writes its file by itself soon after.
    static ViewOptions Load(const SettingsStore& store);
    static void Store(SettingsStore& store, const ViewOptions& options);

    // Shows the values in the boxes without handing them on.
    void showOptions(const ViewOptions& options);
    ViewOptions options() const;
    // Every change the user makes in the window, at once.
    std::function<void(const ViewOptions&)> changed;

    QCheckBox* reliefBox() const { return relief_; }
    QCheckBox* contoursBox() const { return contours_; }
    QDoubleSpinBox* azimuthBox() const { return azimuth_; }
    QDoubleSpinBox* altitudeBox() const { return altitude_; }
    QDoubleSpinBox* zFactorBox() const { return zFactor_; }
    QCheckBox* multidirectionalBox() const { return multidirectional_; }
    QSpinBox* intervalBox() const { return interval_; }

  private:
    void handOn();

    QCheckBox* relief_;
    QDoubleSpinBox* azimuth_;
    QDoubleSpinBox* altitude_;
    QDoubleSpinBox* zFactor_;
    QCheckBox* multidirectional_;
    QCheckBox* contours_;
    QSpinBox* interval_;
    bool showing_ = false;
};

} // namespace elev::ui
