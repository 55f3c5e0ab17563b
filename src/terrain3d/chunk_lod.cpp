/*
 * Decides which squares of the map the 3D view draws and how finely, and builds the one mesh they
 * share. Selection starts from a single chunk over the whole map and keeps splitting the one with
 * the largest error on the screen, until the errors are small enough or the budget is spent. A
 * chunk's box, taken from the range pyramid, serves both the view test and the error, so the
 * pyramid has to be up to date before a selection.
 */
#include "terrain3d/chunk_lod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>

namespace elev::terrain3d {

namespace {

struct Plane {
    double a, b, c, d;
};

// The six planes of the view frustum, facing inwards, from the combined matrix.
std::array<Plane, 6> FrustumPlanes(const Mat4& m) {
    std::array<Plane, 6> p{};
    auto row = [&](int r) { return std::array<double, 4>{m.at(r, 0), m.at(r, 1), m.at(r, 2), m.at(r, 3)}; };
    const auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    auto plane = [](const std::array<double, 4>& a, const std::array<double, 4>& b, double s) {
        return Plane{a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2], a[3] + s * b[3]};
    };
    // Inside the view -w <= x <= w holds, so row 3 plus or minus row 0 is at least 0 there, and
    // likewise for y and z. The planes are not normalised, as only the sign is used.
    p[0] = plane(r3, r0, 1);
    p[1] = plane(r3, r0, -1);
    p[2] = plane(r3, r1, 1);
    p[3] = plane(r3, r1, -1);
    p[4] = plane(r3, r2, 1);
    p[5] = plane(r3, r2, -1);
    return p;
}

// Rejects a box only when it lies wholly behind one plane. A box off a corner of the frustum can
// pass though unseen, which costs a draw but leaves no gap.
bool BoxInFrustum(const ChunkBox& b, const std::array<Plane, 6>& planes) {
    for (const Plane& p : planes) {
        // the box corner farthest along the plane's normal
        const double x = p.a >= 0 ? b.high.x : b.low.x;
        const double y = p.b >= 0 ? b.high.y : b.low.y;
        const double z = p.c >= 0 ? b.high.z : b.low.z;
        if (p.a * x + p.b * y + p.c * z + p.d < 0)
            return false;
    }
    return true;
}

double DistanceToBox(Vec3 e, const ChunkBox& b) {
    const double dx = std::max({b.low.x - e.x, 0.0, e.x - b.high.x});
    const double dy = std::max({b.low.y - e.y, 0.0, e.y - b.high.y});
    const double dz = std::max({b.low.z - e.z, 0.0, e.z - b.high.z});
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

bool OnMap(const Chunk& c, const GridBounds& map) {
    return int64_t(c.originX) <= map.maxX && int64_t(c.originY) <= map.maxY;
}

Chunk ChunkAt(int level, int32_t nx, int32_t ny, const GridBounds& map) {
    Chunk c;
    c.level = level;
    c.nx = nx;
    c.ny = ny;
    const int64_t side = int64_t(kChunkQuads) << level;
    c.originX = Saturate32(int64_t(map.minX) + nx * side);
    c.originY = Saturate32(int64_t(map.minY) + ny * side);
    return c;
}

} // namespace

int RootLevel(const GridBounds& map) {
    const int64_t longer = std::max(map.width(), map.height());
    int level = 0;
    // A map 1000 cells long gets level 5, as 32 << 5 is 1024.
    while ((int64_t(kChunkQuads) << level) < longer)
        ++level;
    return level;
}

ChunkBox BoxOf(const Chunk& c, const GridBounds& map, const RangePyramid& ranges,
               double heightScale) {
    const int64_t x0 = c.originX, y0 = c.originY;
    const int64_t x1 = std::min<int64_t>(x0 + c.side() - 1, map.maxX);
    const int64_t y1 = std::min<int64_t>(y0 + c.side() - 1, map.maxY);
    std::optional<HeightRange> r;
    // From level 2 up a chunk is one whole square of the pyramid. Below that several chunks share
    // a tile: at level 0, nx = 7 lies in tile 7 >> 2 = 1.
    if (c.level >= kChunkLevelsPerTile)
        r = ranges.at(c.level - kChunkLevelsPerTile, c.nx, c.ny);
    else
        r = ranges.at(0, c.nx >> (kChunkLevelsPerTile - c.level),
                      c.ny >> (kChunkLevelsPerTile - c.level));
    // Without a known range the box spans every height that can be held, so that the chunk is not
    // dropped from the view by mistake.
    const HeightRange h = r.value_or(HeightRange{-32768, 32767});
    // x and z run against the cells' coordinates; the skirts reach one spacing lower
    ChunkBox b;
    b.low = Vec3{-(double(x1) + 1), h.low * heightScale - c.spacing(), -(double(y1) + 1)};
    b.high = Vec3{-double(x0), h.high * heightScale, -double(y0)};
    return b;
}

std::vector<Chunk> SelectChunks(const GridBounds& map, const RangePyramid& ranges,
                                const OrbitCamera& camera, const LodSettings& settings) {
    const auto planes = FrustumPlanes(camera.viewProjection());
    const Vec3 eye = camera.eye();
    const double scale = camera.pixelsPerUnitAtOne();
    struct Candidate {
        double error;
        Chunk chunk;
        bool operator<(const Candidate& o) const { return error < o.error; }
    };
    auto candidate = [&](const Chunk& c) -> std::optional<Candidate> {
        if (!OnMap(c, map))
            return std::nullopt;
        const ChunkBox box = BoxOf(c, map, ranges, settings.heightScale);
        if (!BoxInFrustum(box, planes))
            return std::nullopt;
        // The floor keeps the division below finite when the eye is inside the box.
        const double d = std::max(DistanceToBox(eye, box), 1e-3);
        // A coarse chunk's surface strays from the cells' heights by at most its vertex
        // spacing along a slope, and never by more than the heights' range under it: flat
        // ground needs no fine grid, its colours being looked up cell by cell anyway.
        const double range = box.high.y - box.low.y - c.spacing();
        const double stray = std::min(double(c.spacing()), std::max(range, 0.0));
        // The stray in pixels at the box's nearest point: 16 units at distance 2000 with a scale
        // of 1200 give 9.6, over the default limit of 6, so the chunk is split. Level 0 has
        // nothing finer, and its 0 keeps it from being split.
        const double error = c.level == 0 ? 0.0 : stray * scale / d;
        return Candidate{error, c};
    };
    std::priority_queue<Candidate> open;
    std::vector<Chunk> done;
    if (auto root = candidate(ChunkAt(RootLevel(map), 0, 0, map)))
        open.push(*root);
    while (!open.empty()) {
        const Candidate top = open.top();
        const size_t drawn = done.size() + open.size();
        // The top has the largest error, so when it is small enough the rest of the queue is too.
        // A split swaps one chunk for up to four, hence the 3: with a budget of 32, the last split
        // starts from at most 29.
        if (top.error <= settings.maxPixelError || drawn + 3 > size_t(settings.maxChunks))
            break;
        open.pop();
        const Chunk& c = top.chunk;
        for (int32_t dy = 0; dy < 2; ++dy)
            for (int32_t dx = 0; dx < 2; ++dx)
                if (auto child = candidate(ChunkAt(c.level - 1, c.nx * 2 + dx, c.ny * 2 + dy, map))) {
                    if (child->error <= settings.maxPixelError)
                        done.push_back(child->chunk);
                    else
                        open.push(*child);
                }
    }
    while (!open.empty()) {
        // What is left is drawn as it is, coarser than asked for if the budget ended the loop.
        done.push_back(open.top().chunk);
        open.pop();
    }
    return done;
}

ChunkMesh MakeChunkMesh() {
    ChunkMesh m;
    const int32_t n = kChunkQuads + 1;
    m.vertices.reserve(size_t(kChunkVertices) * 3);
    auto vertex = [&](int32_t col, int32_t row, int skirt) {
        m.vertices.push_back(int16_t(col));
        m.vertices.push_back(int16_t(row));
        m.vertices.push_back(int16_t(skirt));
    };
    for (int32_t r = 0; r < n; ++r)
        for (int32_t c = 0; c < n; ++c)
            vertex(c, r, 0);
    // Relies on the grid's vertices coming first, row by row; the skirts are appended after them.
    auto grid = [n](int32_t c, int32_t r) { return uint16_t(r * n + c); };
    for (int32_t r = 0; r < kChunkQuads; ++r)
        for (int32_t c = 0; c < kChunkQuads; ++c) {
            const uint16_t a = grid(c, r), b = grid(c + 1, r), d = grid(c, r + 1),
                           e = grid(c + 1, r + 1);
            m.indices.insert(m.indices.end(), {a, b, e, a, e, d});
        }
    // The skirt: for each edge, a copy of its vertices lowered, and a strip of quads between.
    struct Edge {
        int32_t c0, r0, dc, dr;
    };
    // The edges run round the chunk in one direction, so that the four strips wind alike.
    const Edge edges[] = {{0, 0, 1, 0}, {kChunkQuads, 0, 0, 1}, {kChunkQuads, kChunkQuads, -1, 0},
                          {0, kChunkQuads, 0, -1}};
    for (const Edge& e : edges) {
        // Three values make a vertex, so the first strip starts at 33 x 33 = 1089. The last index
        // of all is 1220, well within 16 bits.
        const uint16_t first = uint16_t(m.vertices.size() / 3);
        for (int32_t k = 0; k < n; ++k)
            vertex(e.c0 + e.dc * k, e.r0 + e.dr * k, 1);
        for (int32_t k = 0; k < kChunkQuads; ++k) {
            const uint16_t top0 = grid(e.c0 + e.dc * k, e.r0 + e.dr * k);
            const uint16_t top1 = grid(e.c0 + e.dc * (k + 1), e.r0 + e.dr * (k + 1));
            const uint16_t low0 = uint16_t(first + k), low1 = uint16_t(first + k + 1);
            // each triangle ends on a lowered vertex, which the shaders take as the skirt's
            m.indices.insert(m.indices.end(), {top0, low0, low1, top1, top0, low1});
        }
    }
    return m;
}

} // namespace elev::terrain3d
