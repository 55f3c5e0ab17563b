#pragma once

#include "terrain3d/camera.h"
#include "terrain3d/height_tiles.h"

#include <cstdint>
#include <vector>

namespace elev::terrain3d {

// The level of detail: a quadtree of square chunks over the map. Every chunk is drawn with the
// same grid of kChunkQuads x kChunkQuads quads; a chunk of level L has a vertex every 2^L cells
// and so covers kChunkQuads * 2^L cells. A chunk is split into its four children while its
// vertex spacing, or the range of heights under it where that is smaller, would show larger
// than the allowed error on the screen, and only while the
// chunk budget allows: the drawn vertex count stays under kMaxChunks chunks' worth whatever the
// map's size. Chunks out of the view are left out.
inline constexpr int32_t kChunkQuads = 32;
static_assert(kTileSide % kChunkQuads == 0);
inline constexpr int kChunkLevelsPerTile = 2; // kChunkQuads << 2 == kTileSide
static_assert((kChunkQuads << kChunkLevelsPerTile) == kTileSide);
// Vertices of the shared chunk grid, with its skirt: a ring below the edges that hides the
// cracks between chunks of different levels.
inline constexpr int32_t kChunkGridVertices = (kChunkQuads + 1) * (kChunkQuads + 1);
inline constexpr int32_t kChunkSkirtVertices = 4 * (kChunkQuads + 1);
inline constexpr int32_t kChunkVertices = kChunkGridVertices + kChunkSkirtVertices;

struct Chunk {
    int level = 0;
    int32_t nx = 0, ny = 0; // position among the chunks of its level
    int32_t originX = 0, originY = 0; // its first cell
    int32_t spacing() const { return int32_t(1) << level; }
    int64_t side() const { return int64_t(kChunkQuads) << level; }
    friend bool operator==(const Chunk&, const Chunk&) = default;
};

struct LodSettings {
    int maxChunks = 32;
    double maxPixelError = 6.0;   // a vertex spacing may show this many pixels wide
    double heightScale = 0.01;    // world units per stored height unit (exaggeration / 100)
};

// The level whose one chunk covers the whole map.
int RootLevel(const GridBounds& map);

// The box a chunk takes in world space, from the height ranges of the tiles it covers.
struct ChunkBox {
    Vec3 low, high;
};
ChunkBox BoxOf(const Chunk& c, const GridBounds& map, const RangePyramid& ranges,
               double heightScale);

// The chunks to draw for this camera: none overlapping, together covering every part of the
// map in view, at most settings.maxChunks of them.
std::vector<Chunk> SelectChunks(const GridBounds& map, const RangePyramid& ranges,
                                const OrbitCamera& camera, const LodSettings& settings);

// The shared chunk grid: for each vertex, its column and row (0..kChunkQuads) and whether it
// is on the skirt; and the triangles' indices.
struct ChunkMesh {
    std::vector<int16_t> vertices; // three values a vertex: column, row, skirt (0 or 1)
    std::vector<uint16_t> indices;
};
ChunkMesh MakeChunkMesh();

} // namespace elev::terrain3d
