#pragma once

#include "model/grid_bounds.h"

#include <array>
#include <optional>

namespace elev::terrain3d {

struct Vec3 {
    double x = 0, y = 0, z = 0;
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator*(Vec3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
};
double Dot(Vec3 a, Vec3 b);
Vec3 Cross(Vec3 a, Vec3 b);
double Length(Vec3 a);
Vec3 Normalised(Vec3 a);

// A 4 x 4 matrix in column-major order, as OpenGL takes it.
struct Mat4 {
    std::array<double, 16> m{};
    double& at(int row, int col) { return m[size_t(col * 4 + row)]; }
    double at(int row, int col) const { return m[size_t(col * 4 + row)]; }
    static Mat4 identity();
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    std::array<double, 4> apply(const std::array<double, 4>& v) const;
    std::array<float, 16> floats() const;
};
Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up);
Mat4 Perspective(double fovY, double aspect, double nearPlane, double farPlane);

// World space of the 3D view: one cell is one unit across, cell (x, y) the unit square whose
// middle is (-(x + 0.5), height, -(y + 0.5)); so, seen from the south, north is ahead and
// west on the left, as on the 2D canvas. Heights are stored / 100 times the exaggeration.
Vec3 WorldOfCell(double cellX, double cellY, double heightUnits);
// The cell coordinates (x, y, continuous) under a world point.
std::array<double, 2> CellOfWorld(Vec3 p);

// A pixel of the view, x to the right and y down from the top-left corner.
struct ScreenPoint {
    double x = 0, y = 0;
    double depth = 0; // 0 at the near plane, 1 at the far one
};

// The orbiting camera: it looks at a target from a distance, turned by a yaw about the
// vertical (0: from the south) and raised by a pitch above the horizon.
class OrbitCamera {
  public:
    static constexpr double kFovY = 0.7853981633974483; // 45 degrees
    static constexpr double kMinPitch = 0.05;
    static constexpr double kMaxPitch = 1.55;

    void setViewport(int width, int height);
    int viewportWidth() const { return width_; }
    int viewportHeight() const { return height_; }

    // The whole map in view, from the south at 45 degrees, its middle at the given height.
    void reset(const GridBounds& map, double middleHeight);
    // Left drag: turned by the pointer's move in pixels.
    void orbit(double dx, double dy);
    // Right drag: the ground under the pointer follows it (about the target's height).
    void pan(double dx, double dy);
    // The wheel: closer (notches > 0) or farther, the point under the pointer staying there.
    void zoomAbout(double notches, double px, double py);
    // Looks at this point from the same direction and distance (following the 2D view).
    void setTarget(Vec3 target) { target_ = target; }

    Vec3 target() const { return target_; }
    Vec3 eye() const;
    double distance() const { return distance_; }
    double yaw() const { return yaw_; }
    double pitch() const { return pitch_; }
    void setAngles(double yaw, double pitch, double distance);

    Mat4 view() const;
    Mat4 projection() const;
    Mat4 viewProjection() const { return projection() * view(); }
    // Where a world point is drawn; nothing for points behind the camera.
    std::optional<ScreenPoint> project(Vec3 p) const;
    // The ray from the eye through a pixel: its direction, normalised.
    Vec3 rayThrough(double px, double py) const;
    // Pixels per world unit at a distance of one unit (the projection's scale).
    double pixelsPerUnitAtOne() const;
    double nearPlane() const;
    double farPlane() const;

  private:
    int width_ = 1, height_ = 1;
    Vec3 target_{};
    double yaw_ = 0, pitch_ = 0.8, distance_ = 100;
    double extent_ = 100; // the map's diagonal: sets the far plane
};

} // namespace elev::terrain3d
