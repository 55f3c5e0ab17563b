#include "terrain3d/camera.h"
#include "terrain3d/chunk_lod.h"
#include "terrain3d/terrain_colours.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace elev::terrain3d {
namespace {

GridBounds Pages(int32_t n) {
    return GridBounds{-64 * n, 64 * n - 1, -64 * n, 64 * n - 1};
}

OrbitCamera CameraOn(const GridBounds& map) {
    OrbitCamera c;
    c.setViewport(1280, 800);
    c.reset(map, 0);
    return c;
}

// Seen from the reset camera, the whole map is in the picture, west on the left and north at
// the top, and the target in the middle.
TEST(OrbitCamera, ResetShowsTheWholeMapTheWayTheCanvasDoes) {
    for (const GridBounds& map : {Pages(1), Pages(4), GridBounds{0, 999, -20, 30}}) {
        SCOPED_TRACE(testing::Message() << map);
        const OrbitCamera c = CameraOn(map);
        const auto middle = c.project(c.target());
        ASSERT_TRUE(middle);
        EXPECT_NEAR(middle->x, 640, 1e-6);
        EXPECT_NEAR(middle->y, 400, 1e-6);
        for (double x : {double(map.minX), double(map.maxX) + 1})
            for (double y : {double(map.minY), double(map.maxY) + 1}) {
                const auto p = c.project(WorldOfCell(x - 0.5, y - 0.5, 0));
                ASSERT_TRUE(p);
                EXPECT_GE(p->x, 0);
                EXPECT_LE(p->x, 1280);
                EXPECT_GE(p->y, 0);
                EXPECT_LE(p->y, 800);
                EXPECT_GT(p->depth, 0);
                EXPECT_LT(p->depth, 1);
            }
        const auto west = c.project(WorldOfCell(map.maxX, (map.minY + map.maxY) / 2.0, 0));
        const auto east = c.project(WorldOfCell(map.minX, (map.minY + map.maxY) / 2.0, 0));
        EXPECT_LT(west->x, east->x);
        const auto north = c.project(WorldOfCell((map.minX + map.maxX) / 2.0, map.maxY, 0));
        const auto south = c.project(WorldOfCell((map.minX + map.maxX) / 2.0, map.minY, 0));
        EXPECT_LT(north->y, south->y);
        // a peak shows above its foot
        const auto foot = c.project(WorldOfCell(0, 0, 0));
        const auto top = c.project(WorldOfCell(0, 0, 50));
        EXPECT_LT(top->y, foot->y);
    }
    const auto cell = CellOfWorld(WorldOfCell(12, -7, 3));
    EXPECT_DOUBLE_EQ(cell[0], 12);
    EXPECT_DOUBLE_EQ(cell[1], -7);
}

// The point of the ground under the pointer stays under it while the wheel zooms, and a right
// drag moves the ground under the pointer with it; orbiting keeps the target in the middle.
TEST(OrbitCamera, ZoomPanAndOrbitKeepTheirPoints) {
    const GridBounds map = Pages(4);
    auto groundUnder = [](const OrbitCamera& c, double px, double py) {
        const Vec3 e = c.eye(), r = c.rayThrough(px, py);
        return e + r * ((0 - e.y) / r.y);
    };
    for (double notches : {3.0, -2.0, 0.5}) {
        OrbitCamera c = CameraOn(map);
        const double px = 900, py = 500;
        const Vec3 before = groundUnder(c, px, py);
        c.zoomAbout(notches, px, py);
        const auto after = c.project(before);
        ASSERT_TRUE(after);
        EXPECT_NEAR(after->x, px, 1e-6);
        EXPECT_NEAR(after->y, py, 1e-6);
        EXPECT_NEAR(c.distance(), CameraOn(map).distance() * std::pow(0.85, notches), 1e-6);
    }
    {
        OrbitCamera c = CameraOn(map);
        const Vec3 grabbed = groundUnder(c, 640, 400);
        c.pan(30, 0);
        const auto moved = c.project(grabbed);
        EXPECT_NEAR(moved->x, 670, 0.5);
        EXPECT_NEAR(moved->y, 400, 0.5);
    }
    {
        OrbitCamera c = CameraOn(map);
        const Vec3 t = c.target();
        const double d = c.distance();
        c.orbit(200, -1000); // the pitch stops at its lowest
        EXPECT_DOUBLE_EQ(c.pitch(), OrbitCamera::kMinPitch);
        EXPECT_NEAR(Length(c.eye() - t), d, 1e-9);
        const auto middle = c.project(t);
        EXPECT_NEAR(middle->x, 640, 1e-6);
        EXPECT_NEAR(middle->y, 400, 1e-6);
    }
}

RangePyramid FlatRanges(const GridBounds& map, int32_t low, int32_t high) {
    const auto l = *TileLayout::For(map, 1 << 20);
    RangePyramid p;
    p.reset(l.tilesX, l.tilesY);
    for (int32_t y = 0; y < l.tilesY; ++y)
        for (int32_t x = 0; x < l.tilesX; ++x)
            p.setTile(x, y, HeightRange{low, high});
    p.update();
    return p;
}

// The chunks never overlap and stay within the budget whatever the map's size; with the whole
// map in view they cover all of it, finer near the camera than far from it.
TEST(ChunkLod, ChunksCoverTheViewWithinTheBudgetOnMapsOfAnySize) {
    const LodSettings settings;
    for (int32_t pages : {1, 4, 64, 128}) {
        const GridBounds map = Pages(pages);
        const RangePyramid ranges = FlatRanges(map, -500, 2000);
        OrbitCamera whole = CameraOn(map);
        OrbitCamera close = whole;
        close.zoomAbout(20, 640, 450);
        OrbitCamera low = whole;
        low.orbit(300, -400);
        for (const OrbitCamera* c : {&whole, &close, &low}) {
            SCOPED_TRACE(testing::Message() << pages << " pages, distance " << c->distance());
            const std::vector<Chunk> chunks = SelectChunks(map, ranges, *c, settings);
            ASSERT_FALSE(chunks.empty());
            EXPECT_LE(chunks.size(), size_t(settings.maxChunks));
            // none overlaps another: no cell of a level-0 grid is claimed twice
            std::set<std::pair<int64_t, int64_t>> claimed;
            int64_t area = 0;
            for (const Chunk& k : chunks) {
                const int64_t x1 = std::min<int64_t>(k.originX + k.side() - 1, map.maxX);
                const int64_t y1 = std::min<int64_t>(k.originY + k.side() - 1, map.maxY);
                area += (x1 - k.originX + 1) * (y1 - k.originY + 1);
                // claim at the smallest chunk's size
                for (int64_t y = k.originY; y <= y1; y += kChunkQuads)
                    for (int64_t x = k.originX; x <= x1; x += kChunkQuads)
                        EXPECT_TRUE(claimed.insert({x, y}).second) << k.level;
            }
            if (c == &whole) {
                EXPECT_EQ(area, map.cellCount());
            }
        }
        // close to the ground, the chunks near the camera are finer than far away
        const std::vector<Chunk> chunks = SelectChunks(map, ranges, close, settings);
        const Chunk* nearest = nullptr;
        const Chunk* farthest = nullptr;
        auto dist = [&](const Chunk& k) {
            const Vec3 m = WorldOfCell(k.originX + k.side() / 2.0, k.originY + k.side() / 2.0, 0);
            return Length(m - close.eye());
        };
        for (const Chunk& k : chunks) {
            if (!nearest || dist(k) < dist(*nearest))
                nearest = &k;
            if (!farthest || dist(k) > dist(*farthest))
                farthest = &k;
        }
        if (pages >= 64) {
            EXPECT_LT(nearest->level, farthest->level);
        }
    }
}

// Flat ground needs no fine grid: its chunks stay coarse however close the camera, while
// rough ground under the same camera is split.
TEST(ChunkLod, FlatGroundStaysCoarse) {
    const GridBounds map = Pages(16);
    OrbitCamera c = CameraOn(map);
    c.zoomAbout(12, 640, 400);
    const auto flat = SelectChunks(map, FlatRanges(map, 700, 700), c, LodSettings{});
    const auto rough = SelectChunks(map, FlatRanges(map, -3000, 3000), c, LodSettings{});
    ASSERT_FALSE(flat.empty());
    EXPECT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat.front().level, RootLevel(map));
    EXPECT_GT(rough.size(), 16u);
}

TEST(ChunkLod, ChunksOutOfViewAreLeftOut) {
    const GridBounds map = Pages(16);
    const RangePyramid ranges = FlatRanges(map, 0, 0);
    OrbitCamera c = CameraOn(map);
    const size_t all = SelectChunks(map, ranges, c, LodSettings{}).size();
    // looking away from the map, from beyond its south edge, low over the ground
    c.setTarget(WorldOfCell(0, map.minY - 3000, 0));
    c.setAngles(3.14159, 0.1, 200);
    EXPECT_TRUE(SelectChunks(map, ranges, c, LodSettings{}).empty());
    EXPECT_GT(all, 0u);
}

TEST(ChunkMesh, TheSharedGridAndItsSkirtIndexTheirOwnVertices) {
    const ChunkMesh m = MakeChunkMesh();
    ASSERT_EQ(m.vertices.size(), size_t(kChunkVertices) * 3);
    EXPECT_EQ(m.indices.size(), size_t(kChunkQuads) * kChunkQuads * 6 + 4 * kChunkQuads * 6);
    for (uint16_t i : m.indices)
        ASSERT_LT(i, kChunkVertices);
    int skirt = 0;
    for (size_t v = 0; v < m.vertices.size(); v += 3) {
        EXPECT_GE(m.vertices[v], 0);
        EXPECT_LE(m.vertices[v], kChunkQuads);
        skirt += m.vertices[v + 2];
    }
    EXPECT_EQ(skirt, kChunkSkirtVertices);
    // the shaders tell a skirt's triangle by its last vertex
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const bool anySkirt = m.vertices[m.indices[t] * 3u + 2] || m.vertices[m.indices[t + 1] * 3u + 2] ||
                              m.vertices[m.indices[t + 2] * 3u + 2];
        ASSERT_EQ(bool(m.vertices[m.indices[t + 2] * 3u + 2]), anySkirt) << t;
    }
}

TEST(TerrainColours, TheTableHoldsTheCanvasColoursAndTheShadeDependsOnTheSlope) {
    const auto table = ColourTable(MapMode::ColourHeight, 0);
    ASSERT_EQ(table.size(), size_t(kColourTableSide) * kColourTableSide);
    const Rgb8 zero = Clamp(CellColour(Cell{}, MapMode::ColourHeight, 0));
    EXPECT_EQ(table[32768], uint32_t(zero.r) | uint32_t(zero.g) << 8 | uint32_t(zero.b) << 16 |
                                0xff000000u);
    const Rgb8 low = Clamp(CellColour(Cell{-20000, 0, 0, false}, MapMode::ColourHeight, 0));
    EXPECT_EQ(table[32768 - 20000] & 0xffffff,
              uint32_t(low.r) | uint32_t(low.g) << 8 | uint32_t(low.b) << 16);
    const auto textures = ColourTable(MapMode::Texture, 0);
    EXPECT_EQ(textures[1] & 0xffffff, 0x0000ffu); // texture 1 is red
    EXPECT_EQ(textures[200] & 0xffffff, 0u);     // past the palette: black

    const Vec3 up{0, 1, 0};
    EXPECT_GT(Shade(LightDirection()), Shade(up));
    EXPECT_GT(Shade(up), Shade(Normalised(Vec3{-1, 0.2, -1})));
    EXPECT_GE(Shade(Vec3{0, -1, 0}), kAmbient);
    EXPECT_EQ(ShadedColour(0xff8000, LightDirection()), 0xff8000u);
}

} // namespace
} // namespace elev::terrain3d
