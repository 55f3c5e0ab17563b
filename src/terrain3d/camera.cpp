/*
 * Vector and matrix arithmetic for the 3D view, and on top of it a camera that circles a target
 * point. The camera keeps a target, two angles and a distance; the eye and the matrices are worked
 * out from them at each call, so drags and zooms change just these few numbers. Projecting a point
 * and casting a ray through a pixel are opposite paths and have to agree on field of view, aspect
 * and axes. The viewport has to be set before a reset, which picks its distance from the aspect.
 */
#include "terrain3d/camera.h"

#include <algorithm>
#include <cmath>

namespace elev::terrain3d {

double Dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Length(Vec3 a) {
    return std::sqrt(Dot(a, a));
}

// A zero vector comes back as it is rather than being divided by zero.
Vec3 Normalised(Vec3 a) {
    const double l = Length(a);
    return l > 0 ? a * (1.0 / l) : a;
}

Mat4 Mat4::identity() {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        r.at(i, i) = 1;
    return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            double s = 0;
            for (int k = 0; k < 4; ++k)
                s += a.at(i, k) * b.at(k, j);
            r.at(i, j) = s;
        }
    return r;
}

std::array<double, 4> Mat4::apply(const std::array<double, 4>& v) const {
    std::array<double, 4> r{};
    for (int i = 0; i < 4; ++i)
        r[size_t(i)] = at(i, 0) * v[0] + at(i, 1) * v[1] + at(i, 2) * v[2] + at(i, 3) * v[3];
    return r;
}

std::array<float, 16> Mat4::floats() const {
    std::array<float, 16> f{};
    for (size_t i = 0; i < 16; ++i)
        f[i] = float(m[i]);
    return f;
}

// The rows are the camera's right, up and backward axes, so what lies ahead gets a negative z.
// Looking straight along up would make the cross product zero and flatten the matrix; kMaxPitch,
// just short of a right angle, keeps the orbiting camera from that.
Mat4 LookAt(Vec3 eye, Vec3 target, Vec3 up) {
    const Vec3 f = Normalised(target - eye);
    const Vec3 s = Normalised(Cross(f, up));
    const Vec3 u = Cross(s, f);
    Mat4 r = Mat4::identity();
    r.at(0, 0) = s.x, r.at(0, 1) = s.y, r.at(0, 2) = s.z;
    r.at(1, 0) = u.x, r.at(1, 1) = u.y, r.at(1, 2) = u.z;
    r.at(2, 0) = -f.x, r.at(2, 1) = -f.y, r.at(2, 2) = -f.z;
    r.at(0, 3) = -Dot(s, eye);
    r.at(1, 3) = -Dot(u, eye);
    r.at(2, 3) = Dot(f, eye);
    return r;
}

Mat4 Perspective(double fovY, double aspect, double n, double f) {
    const double t = 1.0 / std::tan(fovY / 2);
    Mat4 r;
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    // Together with the next line this takes z = -n to -1 and z = -f to +1, once divided by w, the
    // distance ahead.
    r.at(2, 2) = (f + n) / (n - f);
    r.at(2, 3) = 2 * f * n / (n - f);
    r.at(3, 2) = -1;
    return r;
}

Vec3 WorldOfCell(double cellX, double cellY, double heightUnits) {
    return {-(cellX + 0.5), heightUnits, -(cellY + 0.5)};
}

std::array<double, 2> CellOfWorld(Vec3 p) {
    return {-p.x - 0.5, -p.z - 0.5};
}

void OrbitCamera::setViewport(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
}

void OrbitCamera::reset(const GridBounds& map, double middleHeight) {
    // The bounds are inclusive: cells 0 to 9 give 4.5, which WorldOfCell turns into -5, the middle
    // of the ten.
    const double cx = (double(map.minX) + double(map.maxX)) / 2;
    const double cy = (double(map.minY) + double(map.maxY)) / 2;
    target_ = WorldOfCell(cx, cy, middleHeight);
    const double w = double(map.width()), h = double(map.height());
    extent_ = std::sqrt(w * w + h * h);
    yaw_ = 0;
    pitch_ = 0.8;
    // the sphere around the map fits the narrower of the two fields of view
    const double aspect = double(width_) / double(height_);
    const double half = std::min(kFovY / 2, std::atan(std::tan(kFovY / 2) * aspect));
    // A sphere of radius r touches the edges of the view from r / sin(half): a 300 x 400 map in a
    // square view has a diagonal of 500 and is seen from about 653.
    distance_ = std::max(2.0, 0.5 * extent_ / std::sin(half));
}

void OrbitCamera::setAngles(double yaw, double pitch, double distance) {
    yaw_ = yaw;
    pitch_ = std::clamp(pitch, kMinPitch, kMaxPitch);
    distance_ = std::max(distance, 0.5);
}

void OrbitCamera::orbit(double dx, double dy) {
    yaw_ -= dx * 0.008;
    pitch_ = std::clamp(pitch_ + dy * 0.008, kMinPitch, kMaxPitch);
}

Vec3 OrbitCamera::eye() const {
    const Vec3 dir{std::sin(yaw_) * std::cos(pitch_), std::sin(pitch_),
                   std::cos(yaw_) * std::cos(pitch_)};
    return target_ + dir * distance_;
}

void OrbitCamera::pan(double dx, double dy) {
    const double unitsPerPixel = distance_ / pixelsPerUnitAtOne();
    const Vec3 right{std::cos(yaw_), 0, -std::sin(yaw_)};
    const Vec3 ahead{-std::sin(yaw_), 0, -std::cos(yaw_)};
    // on the ground, a pixel's height stands for a longer stretch the flatter the view
    const double along = unitsPerPixel / std::max(std::sin(pitch_), 0.2);
    // The target goes against the pointer sideways and ahead when it moves down, so the ground
    // seems to be dragged along.
    target_ = target_ - right * (dx * unitsPerPixel) + ahead * (dy * along);
}

void OrbitCamera::zoomAbout(double notches, double px, double py) {
    const double f = std::pow(0.85, notches);
    const double newDistance = std::clamp(distance_ * f, 0.5, std::max(4 * extent_, 10.0));
    // Taken from the clamped distance, so that at a limit k is 1 and the target does not creep.
    const double k = newDistance / distance_;
    const Vec3 e = eye();
    const Vec3 ray = rayThrough(px, py);
    Vec3 about = target_;
    // the point of the target's level plane under the pointer
    if (ray.y < -1e-6) {
        const double t = (target_.y - e.y) / ray.y;
        if (t > 0 && t < 8 * std::max(extent_, distance_))
            about = e + ray * t;
    }
    // Scaling the target's offset by the same k as the distance moves the eye straight along its
    // line to the fixed point, which so stays under the pointer. When the ray misses the plane or
    // meets it too far off, the target itself is the fixed point.
    target_ = about + (target_ - about) * k;
    distance_ = newDistance;
}

Mat4 OrbitCamera::view() const {
    return LookAt(eye(), target_, Vec3{0, 1, 0});
}

double OrbitCamera::nearPlane() const {
    return std::max(0.05, distance_ * 0.01);
}

double OrbitCamera::farPlane() const {
    return distance_ * 2 + extent_ * 2 + 100;
}

Mat4 OrbitCamera::projection() const {
    return Perspective(kFovY, double(width_) / double(height_), nearPlane(), farPlane());
}

double OrbitCamera::pixelsPerUnitAtOne() const {
    return double(height_) / (2 * std::tan(kFovY / 2));
}

std::optional<ScreenPoint> OrbitCamera::project(Vec3 p) const {
    const auto c = viewProjection().apply({p.x, p.y, p.z, 1});
    // This is the distance ahead of the eye; below zero the division would mirror the point into
    // the view. Points off the sides still get a position, outside the viewport.
    if (c[3] <= 1e-9)
        return std::nullopt;
    const double nx = c[0] / c[3], ny = c[1] / c[3], nz = c[2] / c[3];
    return ScreenPoint{(nx + 1) / 2 * width_, (1 - ny) / 2 * height_, (nz + 1) / 2};
}

Vec3 OrbitCamera::rayThrough(double px, double py) const {
    const double t = std::tan(kFovY / 2);
    const double aspect = double(width_) / double(height_);
    const double nx = (2 * px / width_ - 1) * t * aspect;
    const double ny = (1 - 2 * py / height_) * t;
    const Vec3 e = eye();
    const Vec3 f = Normalised(target_ - e);
    const Vec3 s = Normalised(Cross(f, Vec3{0, 1, 0}));
    const Vec3 u = Cross(s, f);
    return Normalised(f + s * nx + u * ny);
}

} // namespace elev::terrain3d
