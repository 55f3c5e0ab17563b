#pragma once

#include "edit/session_change.h"
#include "model/cell_grid.h"
#include "render/cell_colour.h"
#include "terrain3d/camera.h"
#include "terrain3d/chunk_lod.h"
#include "terrain3d/terrain_state.h"

#include <QOpenGLFunctions_3_3_Core>
#include <QElapsedTimer>
#include <QOpenGLWidget>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace elev::ui {

// The drawing of the 3D view: an OpenGL 3.3 core widget. The map's cells live in the graphics
// memory as one integer texture atlas of 128 x 128 tiles (height and attributes, 4 bytes a
// cell), uploaded once and then tile by tile as edits announce them; a shared chunk grid is
// raised by the vertex shader from those heights, the chunks chosen by the quadtree of
// terrain3d; the fragment shader colours each cell from the colour table of the current
// colouring, shades it by the normal and leaves holes open.
//
// It draws only on a change (of the map, the colouring, the camera or its size), never in a
// loop, and uploads nothing while hidden: what changed meanwhile waits for the next frame.
class TerrainGlView : public QOpenGLWidget, protected QOpenGLFunctions_3_3_Core {
    Q_OBJECT
  public:
    explicit TerrainGlView(QWidget* parent = nullptr);
    ~TerrainGlView() override;

    // The map and colouring the view shows; the map must stay alive while shown.
    std::function<const CellGrid*()> map;
    std::function<MapMode()> mode;
    std::function<int32_t()> zeroLevel;

    // The whole map anew (a read, a new size), with the camera reset when asked.
    void mapReplaced(bool resetCamera);
    // An announcement of the editing session.
    void showMapChange(const SessionChange& change);
    // The 2D view's centre, in cell coordinates (continuous): marked on the terrain; the
    // camera looks at it while following.
    void setViewCentre(double cellX, double cellY);
    void setFollowing(bool follow);
    bool following() const { return following_; }
    void setExaggeration(double factor);
    double exaggeration() const { return exaggeration_; }
    void setMarkerShown(bool shown);
    // Home: the whole map in view.
    void resetCamera();

    terrain3d::OrbitCamera& camera() { return camera_; }
    terrain3d::LodSettings& lod() { return lod_; }
    const terrain3d::TerrainState& state() const { return state_; }
    // The graphics memory the map's textures take, in bytes.
    int64_t textureBytes() const;
    // What the last frame drew and uploaded.
    int lastChunkCount() const { return lastChunks_; }
    int lastUploadedTiles() const { return lastUploaded_; }
    // What packing and sending the last frame's stale tiles took on the editor's thread.
    double lastUploadMs() const { return lastUploadMs_; }
    int64_t uploadedTiles() const { return uploadedTotal_; }
    // The radius of the ring that marks the 2D view's centre, in cells.
    double markerRadius() const;
    int64_t framesDrawn() const { return frames_; }
    // Whether a change waits for its frame.
    bool framePending() const { return framePending_; }
    // Frames follow changes at most this often. While the map keeps changing (a stroke of the
    // 2D tools, one change at each pointer move) the frame waits until the changes pause for
    // kMapQuietMs, but no longer than strokeFrameIntervalMs() after the last frame: a frame
    // holds up the editor's own thread, and a pointer move that comes meanwhile waits for it,
    // so during a stroke frames take at most 1/kStrokeShareDivisor of the thread and the 3D
    // view still follows. The last change of a burst is always drawn.
    static constexpr int kMinFrameIntervalMs = 50;
    static constexpr int kMapQuietMs = 40;
    static constexpr int kMinStrokeFrameIntervalMs = 250;
    static constexpr int kMaxStrokeFrameIntervalMs = 2000;
    static constexpr int kStrokeShareDivisor = 25;
    int strokeFrameIntervalMs() const;
    // What the last frame took on the editor's thread, from its drawing to the window's swap.
    double frameCostMs() const { return frameCostMs_; }
    // A frame drawn at once into the widget's framebuffer and finished (for measurements).
    void drawFrameNow();
    // Empty when the view draws; else why not (a shader or memory failure).
    QString failure() const { return failure_; }
    // The world point at the 2D view's centre, on the terrain.
    terrain3d::Vec3 markerPoint() const;

    static constexpr float kBackground[3] = {0.17f, 0.19f, 0.23f};

  protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void showEvent(QShowEvent* e) override;

  private:
    void changed(); // something to draw: a frame if shown
    int frameDelayMs() const; // until the next frame may be drawn
    void frameTimeout();
    void upload();
    void releaseGl();
    bool buildProgram();
    double heightScale() const { return exaggeration_ / 100.0; }
    double cellHeightUnits(int64_t x, int64_t y) const;
    void followCentre();

    terrain3d::TerrainState state_;
    terrain3d::OrbitCamera camera_;
    terrain3d::LodSettings lod_;
    bool cameraPlaced_ = false;
    bool following_ = false;
    bool markerShown_ = true;
    double exaggeration_ = 1.0;
    double centreX_ = 0, centreY_ = 0;
    bool glReady_ = false;
    QString failure_;
    GLint maxTextureSide_ = 0;

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, cells_ = 0, colours_ = 0;
    GLsizei indexCount_ = 0;
    struct Uniforms {
        GLint mapMin, mapMax, tilesX, atlasColumns, origin, spacing, heightScale, viewProj,
            cells, colours, byTexture, outOfRangeBlack, light, ambient, marker, markerRadius,
            inverseColumns;
    } u_{};
    int64_t atlasTexels_ = 0;

    QPoint lastPointer_;
    Qt::MouseButton dragging_ = Qt::NoButton;
    int lastChunks_ = 0;
    int lastUploaded_ = 0;
    double lastUploadMs_ = 0;
    int64_t uploadedTotal_ = 0;
    QElapsedTimer sinceFrame_;
    QElapsedTimer frameClock_;
    double frameCostMs_ = 0;
    QElapsedTimer sinceMapChange_;
    QTimer nextFrame_;
    bool framePending_ = false;
    int64_t frames_ = 0;
};

} // namespace elev::ui
