#pragma once

#include "edit/session_change.h"

#include <QObject>
#include <QString>
#include <memory>

namespace elev::ui {

class MainWindow;
class SettingsStore;
class TerrainViewWindow;

// Wires the 3D view into the main window: F3 shows and hides it and Escape in it closes it
// (remembered under its own key), the session's announcements and the 2D view's moves reach it, and it closes with the
// editor. The window is made when first shown, so that an editor that never opens it never
// touches OpenGL.
class TerrainViewLink : public QObject {
    Q_OBJECT
  public:
    static inline const QString kShow3dView = QStringLiteral("Show_3D_View");

    explicit TerrainViewLink(MainWindow& window);
    ~TerrainViewLink() override;

    bool shown() const;
    void setShown(bool shown);
    void showMapChange(const SessionChange& change);
    // Null until first shown.
    TerrainViewWindow* viewWindow() const { return view_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void make();
    void sendViewCentre();

    MainWindow& window_;
    TerrainViewWindow* view_ = nullptr;
    bool restore_ = false;
    bool placed_ = false;
};

} // namespace elev::ui
