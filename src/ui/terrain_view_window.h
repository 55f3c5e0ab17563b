#pragma once

#include "edit/session_change.h"
#include "model/cell_grid.h"
#include "render/cell_colour.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;

namespace elev::ui {

class TerrainGlView;

// The "3D view" window: the map as a lit surface that follows the edits. A bar on top holds
// "Follow the 2D view" (F), the height exaggeration and "Whole map" (Home); under it the
// drawing (TerrainGlView). Escape closes it. When this system's OpenGL cannot draw it, the window holds one
// sentence that says so instead, and never an OpenGL widget.
class TerrainViewWindow : public QWidget {
    Q_OBJECT
  public:
    explicit TerrainViewWindow(QWidget* parent);

    // Where the map and its colouring come from; set before the window is first shown.
    void setSource(std::function<const CellGrid*()> map, std::function<MapMode()> mode,
                   std::function<int32_t()> zeroLevel);

    void mapReplaced();
    void showMapChange(const SessionChange& change);
    // The 2D view's centre in cell coordinates (continuous).
    void setViewCentre(double cellX, double cellY);

    // Null when OpenGL is not usable here.
    TerrainGlView* glView() const { return gl_; }
    QLabel* refusalLabel() const { return refusal_; }
    QCheckBox* followBox() const { return follow_; }
    QDoubleSpinBox* exaggerationBox() const { return exaggeration_; }

    // The user closed the window with its close box.
    std::function<void()> onClosedByUser;
    // Escape in the window; without it the window hides itself.
    std::function<void()> onEscape;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    TerrainGlView* gl_ = nullptr;
    QLabel* refusal_ = nullptr;
    QCheckBox* follow_ = nullptr;
    QDoubleSpinBox* exaggeration_ = nullptr;
};

} // namespace elev::ui
