/*
 * Draws the map as one shared chunk mesh, repeated at different origins and spacings and raised in
 * the vertex shader from a texture of cells. Changes to the map, camera or marker end in
 * changed(), which sets a timer; frameTimeout then asks Qt for a repaint, and paintGL first lets
 * upload() bring the textures up to date from state_, then selects and draws the chunks. GL work
 * needs the current context, so the setters touch only state_, the camera and plain fields. Until
 * initializeGL has succeeded, frames show just the background.
 */
#include "ui/terrain_gl_view.h"

#include "model/split_work.h"
#include "terrain3d/height_tiles.h"
#include "terrain3d/terrain_colours.h"

#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace elev::ui {

using namespace terrain3d;

namespace {

// Cells are fetched from the atlas by their tile's place in it; every look-up is held to the
// map, so that the normals at the edges and the coarse chunks' last vertices stay on it.
const char* const kCellLookup = R"(
uniform usampler2D uCells;
uniform ivec2 uMapMin;
uniform ivec2 uMapMax;
uniform int uTilesX;
uniform int uAtlasColumns;
uniform float uInverseColumns;
uvec2 cellAt(ivec2 c) {
    ivec2 r = clamp(c, uMapMin, uMapMax) - uMapMin;
    ivec2 t = r >> 7;
    int index = t.y * uTilesX + t.x;
    // the row by a float product: integer division runs lane by lane on a software renderer
    int row = int((float(index) + 0.5) * uInverseColumns);
    ivec2 slot = ivec2(index - row * uAtlasColumns, row);
    return texelFetch(uCells, (slot << 7) + (r & 127), 0).rg;
}
)";

// Turns a mesh vertex into a cell: with origin 256 and spacing 4, column 10 is cell 296. Cells
// beyond the map are pulled back to its last one, so the part of a chunk that overhangs folds
// flat. A stored height of 32768 is level zero; 32868 at a scale of 0.01 gives 1.0. Skirt vertices
// drop by twice the spacing, 8 units at spacing 4, to cover the cracks beside a chunk of another
// level.
const char* const kVertexMain = R"(
layout(location = 0) in ivec3 aGrid; // column, row, on the skirt
uniform ivec2 uOrigin;
uniform int uSpacing;
uniform float uHeightScale;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec2 vCell;
flat out int vSkirt;
void main() {
    ivec2 c = min(uOrigin + aGrid.xy * uSpacing, uMapMax);
    float h = (float(cellAt(c).r) - 32768.0) * uHeightScale;
    int s = uSpacing;
    // a vertex stands at its cell's middle; at the map's edges at the edge itself
    vec2 cell = vec2(c) + 0.5;
    if (c.x == uMapMin.x) cell.x = float(c.x);
    if (c.x == uMapMax.x) cell.x = float(c.x) + 1.0;
    if (c.y == uMapMin.y) cell.y = float(c.y);
    if (c.y == uMapMax.y) cell.y = float(c.y) + 1.0;
    if (aGrid.z != 0) h -= 2.0 * float(s);
    vCell = cell;
    vWorld = vec3(-cell.x, h, -cell.y);
    vSkirt = aGrid.z;
    gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// In the second channel the low 8 bits are the texture index, 256 marks a hole and 512 a height
// out of range. The colour table is read as rows of 256: height 33000 is column 232 of row 128,
// while texture indices stay in row 0, so kColourTableSide has to agree with that split. The
// marker is a ring from 0.7 to 1 times its radius, measured in cells; radius 0 turns it off.
const char* const kFragmentMain = R"(
in vec3 vWorld;
in vec2 vCell;
flat in int vSkirt;
uniform sampler2D uColours;
uniform int uByTexture;
uniform int uOutOfRangeBlack;
uniform vec3 uLight;
uniform float uAmbient;
uniform vec2 uMarker;
uniform float uMarkerRadius;
out vec4 fragColour;
void main() {
    ivec2 c = ivec2(floor(vCell));
    uvec2 v = cellAt(c);
    if ((v.g & 256u) != 0u) discard; // a hole
    int index = uByTexture != 0 ? int(v.g & 255u) : int(v.r);
    vec3 colour = texelFetch(uColours, ivec2(index % 256, index / 256), 0).rgb;
    if (uByTexture == 0 && uOutOfRangeBlack != 0 && (v.g & 512u) != 0u) colour = vec3(0.0);
    // the triangle's own normal, facing up: one look-up a vertex keeps the vertex stage light
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (n.y < 0.0) n = -n;
    // a skirt, seen through a crack between two levels of detail, looks like the ground
    if (vSkirt != 0) n = vec3(0.0, 1.0, 0.0);
    float shade = uAmbient + (1.0 - uAmbient) * max(dot(n, uLight), 0.0);
    colour *= shade;
    float d = distance(vCell, uMarker);
    if (uMarkerRadius > 0.0 && d < uMarkerRadius && d > 0.7 * uMarkerRadius)
        colour = vec3(1.0, 0.15, 0.85);
    fragColour = vec4(colour, 1.0);
}
)";

constexpr int kPackBatch = 256; // tiles packed at once, 16 MiB

} // namespace

// The 16384 given to state_ is provisional; initializeGL replaces it with the driver's own texture
// limit.
TerrainGlView::TerrainGlView(QWidget* parent) : QOpenGLWidget(parent), state_(16384) {
    setObjectName(QStringLiteral("TerrainGl"));
    setAccessibleName(QStringLiteral("3D view of the map"));
    setAccessibleDescription(QStringLiteral(
        "Left drag turns, right drag moves, the wheel zooms about the pointer, Home shows the "
        "whole map"));
    QSurfaceFormat f;
    f.setVersion(3, 3);
    f.setProfile(QSurfaceFormat::CoreProfile);
    f.setDepthBufferSize(24);
    // The format must be set before the widget is first shown, since the context is made from it
    // then.
    setFormat(f);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(200, 150);
    nextFrame_.setSingleShot(true);
    connect(&nextFrame_, &QTimer::timeout, this, &TerrainGlView::frameTimeout);
    // paintGL starts the clock and the swap stops it. Invalidating it keeps a swap without a
    // drawing of ours from being counted as a frame's cost.
    connect(this, &QOpenGLWidget::frameSwapped, this, [this] {
        if (frameClock_.isValid())
            frameCostMs_ = double(frameClock_.nsecsElapsed()) / 1e6;
        frameClock_.invalidate();
    });
}

// GL objects can be deleted only with their context current, and here the base class still has it.
TerrainGlView::~TerrainGlView() {
    if (glReady_) {
        makeCurrent();
        releaseGl();
        doneCurrent();
    }
}

void TerrainGlView::releaseGl() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &cells_);
    glDeleteTextures(1, &colours_);
    program_ = vao_ = vbo_ = ibo_ = cells_ = colours_ = 0;
    glReady_ = false;
}

// Both shaders get the version line, which must come first, and then kCellLookup, so they share
// cellAt and its uniforms. On failure the reason is left in failure_ and false returned.
bool TerrainGlView::buildProgram() {
    auto compile = [this](GLenum kind, const char* main) -> GLuint {
        const std::string source = std::string("#version 330 core\n") + kCellLookup + main;
        const char* text = source.c_str();
        GLuint s = glCreateShader(kind);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        GLint ok = 0;
        glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetShaderInfoLog(s, sizeof log, nullptr, log);
            failure_ = QStringLiteral("The 3D view's shaders did not compile: %1")
                           .arg(QString::fromLatin1(log).trimmed());
            glDeleteShader(s);
            return 0;
        }
        return s;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, kVertexMain);
    // The fragment shader is not compiled after a failed vertex shader, so failure_ keeps the
    // first error.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, kFragmentMain) : 0;
    if (!vs || !fs)
        return false;
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Shaders still attached to a program are only marked here; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        failure_ = QStringLiteral("The 3D view's shaders did not link.");
        return false;
    }
    auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
    // Filled by position: this order must match the declaration of Uniforms. Two swapped entries
    // would still compile, as all are GLint.
    u_ = Uniforms{at("uMapMin"),      at("uMapMax"),         at("uTilesX"),
                  at("uAtlasColumns"), at("uOrigin"),        at("uSpacing"),
                  at("uHeightScale"),  at("uViewProj"),      at("uCells"),
                  at("uColours"),      at("uByTexture"),     at("uOutOfRangeBlack"),
                  at("uLight"),        at("uAmbient"),       at("uMarker"),
                  at("uMarkerRadius"), at("uInverseColumns")};
    return true;
}

// Each early return leaves glReady_ false, and both paintGL and the destructor go by that flag.
void TerrainGlView::initializeGL() {
    if (!initializeOpenGLFunctions()) {
        failure_ = QStringLiteral("The 3D view could not reach the OpenGL 3.3 functions.");
        return;
    }
    if (!buildProgram())
        return;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSide_);
    // This throws away what state_ had gathered before the context existed, which is why the map
    // is handed over again at the end.
    state_ = TerrainState(maxTextureSide_);

    const ChunkMesh mesh = MakeChunkMesh();
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(int16_t)),
                 mesh.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribIPointer(0, 3, GL_SHORT, 3 * sizeof(int16_t), nullptr);
    glGenBuffers(1, &ibo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices.size() * sizeof(uint16_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    indexCount_ = GLsizei(mesh.indices.size());
    // The vertex array remembers the index buffer, so it is released while ibo_ is still bound.
    glBindVertexArray(0);

    // Integer textures cannot be filtered, and the default minifying filter expects mipmaps,
    // without which the texture would count as incomplete.
    auto nearestTexture = [this](GLuint& t) {
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    };
    nearestTexture(cells_);
    nearestTexture(colours_);
    glReady_ = true;
    state_.setMap(map ? map() : nullptr, mode ? mode() : MapMode::ColourHeight,
                  zeroLevel ? zeroLevel() : 0);
}

// Brings the textures up to date in a fixed order: the atlas's size, the colour table, then the
// stale tiles. A new atlas has undefined contents until its tiles are sent, so its storage must be
// made first.
void TerrainGlView::upload() {
    const CellGrid* m = map ? map() : nullptr;
    lastUploaded_ = 0;
    if (state_.layoutChanged()) {
        state_.clearLayoutChanged();
        glBindTexture(GL_TEXTURE_2D, cells_);
        atlasTexels_ = 0;
        if (const auto& l = state_.layout()) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16UI, l->atlasWidth(), l->atlasHeight(), 0,
                         GL_RG_INTEGER, GL_UNSIGNED_SHORT, nullptr);
            if (glGetError() == GL_OUT_OF_MEMORY) {
                failure_ = QStringLiteral("The map does not fit in the graphics memory.");
                // Dropping the map leaves no layout, so paintGL stops after the background. The
                // flag is cleared again because setMap may raise it, and the next frame would then
                // come back into this branch.
                state_.setMap(nullptr, state_.mode(), state_.zeroLevel());
                state_.clearLayoutChanged();
                return;
            }
            atlasTexels_ = int64_t(l->atlasWidth()) * l->atlasHeight();
        } else {
            // A single texel takes the place of the old atlas and so gives its graphics memory
            // back.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RG16UI, 1, 1, 0, GL_RG_INTEGER, GL_UNSIGNED_SHORT,
                         nullptr);
        }
        // A placed camera survives a new layout but not the loss of the map; the next map then
        // gets a fresh view.
        cameraPlaced_ = cameraPlaced_ && state_.layout();
    }
    if (state_.colourTableStale()) {
        state_.clearColourTableStale();
        const std::vector<uint32_t> table = ColourTable(state_.mode(), state_.zeroLevel());
        glBindTexture(GL_TEXTURE_2D, colours_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kColourTableSide, kColourTableSide, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, table.data());
    }
    if (!state_.staleTiles().any())
        return;
    const std::vector<int32_t> tiles = state_.staleTiles().take();
    // A tile's number and place hold only for the bounds the layout was made from, so nothing is
    // packed against a map of other bounds.
    if (!m || !state_.layout() || m->bounds() != state_.layout()->map)
        return;
    const TileLayout& layout = *state_.layout();
    glBindTexture(GL_TEXTURE_2D, cells_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Large uploads go in batches that reuse one staging buffer, which bounds the extra memory
    // however big the map is.
    const size_t batch = std::min<size_t>(tiles.size(), kPackBatch);
    std::vector<PackedCell> staging(batch * size_t(kTileCells));
    std::vector<HeightRange> ranges(batch);
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1.
    const size_t threads =
        std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    for (size_t first = 0; first < tiles.size(); first += batch) {
        const size_t n = std::min(batch, tiles.size() - first);
        // One share for every four tiles begun, up to the thread count: a single edited tile gives
        // 1 share, 10 tiles give 3.
        const size_t shares = std::min(threads, (n + 3) / 4);
        // Shares take tiles in turn: with 10 tiles and 3 shares, share 0 packs 0, 3, 6 and 9,
        // share 1 packs 1, 4 and 7. No two write the same range or staging block, so no lock is
        // needed.
        SplitWork(shares, [&](size_t share) {
            for (size_t k = share; k < n; k += shares)
                ranges[k] = PackTile(*m, layout, tiles[first + k],
                                     staging.data() + k * size_t(kTileCells));
        });
        // Sending stays on this thread, where the context is current. The height ranges noted here
        // are what SelectChunks works from in the same frame.
        for (size_t k = 0; k < n; ++k) {
            const int32_t t = tiles[first + k];
            state_.setTileRange(t, ranges[k]);
            glTexSubImage2D(GL_TEXTURE_2D, 0, layout.atlasX(t), layout.atlasY(t), kTileSide,
                            kTileSide, GL_RG_INTEGER, GL_UNSIGNED_SHORT,
                            staging.data() + k * size_t(kTileCells));
        }
    }
    state_.finishPacking();
    lastUploaded_ = int(tiles.size());
    uploadedTotal_ += int64_t(tiles.size());
}

// The ring grows with the camera's distance so that it stays visible from afar: 30 cells at
// distance 1000, and 3 at any distance up to 100.
double TerrainGlView::markerRadius() const {
    return std::max(3.0, camera_.distance() * 0.03);
}

// paintGL sets the viewport again in device pixels before it draws, so that size is the one a
// frame uses.
void TerrainGlView::resizeGL(int w, int h) {
    camera_.setViewport(w, h);
}

// Reads the live map rather than the atlas, but through Pack and HeldHeight, to get the height in
// the form the atlas holds it. Coordinates off the map take the nearest edge cell, clamped before
// narrowing so that large values cannot wrap; an empty map gives 0.
double TerrainGlView::cellHeightUnits(int64_t x, int64_t y) const {
    const CellGrid* m = map ? map() : nullptr;
    if (!m || m->empty())
        return 0;
    const int32_t cx = int32_t(std::clamp<int64_t>(x, m->minX(), m->maxX()));
    const int32_t cy = int32_t(std::clamp<int64_t>(y, m->minY(), m->maxY()));
    return HeldHeight(Pack(m->at(cx, cy))) * heightScale();
}

Vec3 TerrainGlView::markerPoint() const {
    // floor rather than a plain cast, which rounds toward zero: -0.3 lies in cell -1, not 0.
    const double h = cellHeightUnits(int64_t(std::floor(centreX_)), int64_t(std::floor(centreY_)));
    // The centre is continuous, with a cell's middle at one half: 10.5, the middle of cell 10, is
    // passed as 10.0.
    return WorldOfCell(centreX_ - 0.5, centreY_ - 0.5, h);
}

void TerrainGlView::resetCamera() {
    if (const auto& l = state_.layout()) {
        const HeightRange r = state_.mapRange();
        // Looks at the middle of the height range: heights from 100 to 300 at a scale of 0.01 give
        // 2.
        camera_.reset(l->map, (r.low + r.high) / 2.0 * heightScale());
        cameraPlaced_ = true;
    } else if (const CellGrid* m = map ? map() : nullptr; m && !m->empty()) {
        // Without a layout the heights are not known yet. cameraPlaced_ is left alone here, so a
        // camera not yet placed is placed by paintGL once they are.
        camera_.reset(m->bounds(), 0);
    }
    if (following_)
        camera_.setTarget(markerPoint());
    changed();
}

void TerrainGlView::paintGL() {
    frameClock_.start();
    const qreal ratio = devicePixelRatioF();
    // The framebuffer is in device pixels: an 800 by 600 widget at ratio 1.5 draws 1200 by 900.
    camera_.setViewport(int(width() * ratio), int(height() * ratio));
    glClearColor(kBackground[0], kBackground[1], kBackground[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!glReady_)
        return;
    QElapsedTimer uploading;
    uploading.start();
    // Must run before the layout, the map's range and the tile ranges are read below, since it can
    // change all of them.
    upload();
    lastUploadMs_ = double(uploading.nsecsElapsed()) / 1e6;
    const auto& layout = state_.layout();
    if (!layout)
        return;
    if (!cameraPlaced_) {
        const HeightRange r = state_.mapRange();
        camera_.reset(layout->map, (r.low + r.high) / 2.0 * heightScale());
        if (following_)
            camera_.setTarget(markerPoint());
        cameraPlaced_ = true;
    }
    // The same scale goes to the chunk choice and to the shader, so detail is judged on the
    // terrain as drawn.
    lod_.heightScale = heightScale();
    const std::vector<Chunk> chunks = SelectChunks(layout->map, state_.ranges(), camera_, lod_);
    lastChunks_ = int(chunks.size());
    ++frames_;
    sinceFrame_.start();
    framePending_ = false; // whatever waited is drawn now (also when the widget asked itself)

    glEnable(GL_DEPTH_TEST);
    // no face culling: the skirts face either way
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    // upload() binds its textures to whichever unit was active, so both units are bound afresh
    // here.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, cells_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, colours_);
    // A sampler uniform takes the number of a texture unit, not the texture's name.
    glUniform1i(u_.cells, 0);
    glUniform1i(u_.colours, 1);
    glUniform2i(u_.mapMin, layout->map.minX, layout->map.minY);
    glUniform2i(u_.mapMax, layout->map.maxX, layout->map.maxY);
    glUniform1i(u_.tilesX, layout->tilesX);
    glUniform1i(u_.atlasColumns, layout->atlasColumns);
    // cellAt multiplies by this to find a tile's row. With 16 columns, tile 33 gives 33.5 / 16 =
    // 2.09, so row 2 and column 1; the added half keeps rounding from putting tile 32 in row 1.
    glUniform1f(u_.inverseColumns, 1.0f / float(layout->atlasColumns));
    glUniform1f(u_.heightScale, float(heightScale()));
    const auto vp = camera_.viewProjection().floats();
    glUniformMatrix4fv(u_.viewProj, 1, GL_FALSE, vp.data());
    glUniform1i(u_.byTexture, ByTexture(state_.mode()) ? 1 : 0);
    glUniform1i(u_.outOfRangeBlack, OutOfRangeIsBlack(state_.mode()) ? 1 : 0);
    const Vec3 light = LightDirection();
    glUniform3f(u_.light, float(light.x), float(light.y), float(light.z));
    glUniform1f(u_.ambient, float(kAmbient));
    glUniform2f(u_.marker, float(centreX_), float(centreY_));
    glUniform1f(u_.markerRadius, markerShown_ ? float(markerRadius()) : 0.0f);
    glBindVertexArray(vao_);
    // The mesh stays the same from chunk to chunk; origin and spacing alone move and stretch it.
    for (const Chunk& c : chunks) {
        glUniform2i(u_.origin, c.originX, c.originY);
        glUniform1i(u_.spacing, c.spacing());
        glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_SHORT, nullptr);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

void TerrainGlView::drawFrameNow() {
    makeCurrent();
    paintGL();
    // Waits until the graphics side is done, so that a caller's timing covers the drawing and not
    // just the issuing of commands.
    glFinish();
    doneCurrent();
    frameClock_.invalidate(); // not swapped: no cost of a shown frame
}

// Counts the atlas at 4 bytes a texel, without the colour table: 2048 by 2048 is 16 MiB.
int64_t TerrainGlView::textureBytes() const {
    return atlasTexels_ * 4;
}

// A change only notes that a frame is wanted; the frame itself comes from the timer, after
// the event that made the change (and the 2D view's repaint) has been handled.
void TerrainGlView::changed() {
    // A hidden view needs no timer; showEvent asks for a frame when it returns.
    if (!isVisible())
        return;
    framePending_ = true;
    // A running timer is not restarted, so a steady stream of changes cannot keep pushing the
    // frame away; frameTimeout works out the wait anew.
    if (!nextFrame_.isActive())
        nextFrame_.start(frameDelayMs());
}

// A frame of 20 ms gives 500 ms between frames, one of 4 ms is raised to 250, and one of 100 ms is
// held at 2000. Before the first measured frame the cost is 0, which gives 250.
int TerrainGlView::strokeFrameIntervalMs() const {
    return std::clamp(int(std::ceil(frameCostMs_ * kStrokeShareDivisor)),
                      kMinStrokeFrameIntervalMs, kMaxStrokeFrameIntervalMs);
}

// Takes the longer of two waits: the minimum gap between frames, and the map's quiet time capped
// by the stroke interval. With a frame 100 ms ago, a map change 10 ms ago and an interval of 250,
// that is max(-50, min(30, 150)) = 30 ms. Once the last map change is over 40 ms old, the minimum
// gap decides.
int TerrainGlView::frameDelayMs() const {
    const int stroke = strokeFrameIntervalMs();
    // With no frame drawn yet, the stroke interval counts as already over, so the first frame does
    // not wait.
    const qint64 sinceFrame = sinceFrame_.isValid() ? sinceFrame_.elapsed() : stroke;
    qint64 wait = kMinFrameIntervalMs - sinceFrame;
    if (sinceMapChange_.isValid()) {
        const qint64 untilQuiet = kMapQuietMs - sinceMapChange_.elapsed();
        wait = std::max(wait, std::min(untilQuiet, stroke - sinceFrame));
    }
    return int(std::max<qint64>(wait, 0));
}

void TerrainGlView::frameTimeout() {
    // paintGL clears the flag, so a frame Qt drew in the meantime makes this one unnecessary.
    if (!framePending_ || !isVisible())
        return;
    if (const int wait = frameDelayMs(); wait > 0) {
        nextFrame_.start(wait); // the map is still changing: later, when it pauses
        return;
    }
    update();
}

void TerrainGlView::showEvent(QShowEvent* e) {
    QOpenGLWidget::showEvent(e);
    update(); // what changed while hidden is uploaded now
}

void TerrainGlView::mapReplaced(bool reset) {
    state_.setMap(map ? map() : nullptr, mode ? mode() : MapMode::ColourHeight,
                  zeroLevel ? zeroLevel() : 0);
    // The camera is placed in the next paintGL, after upload() has measured the new map's heights.
    if (reset)
        cameraPlaced_ = false;
    changed();
}

void TerrainGlView::showMapChange(const SessionChange& change) {
    const bool before = state_.stale();
    state_.apply(change, map ? map() : nullptr, mode ? mode() : MapMode::ColourHeight,
                 zeroLevel ? zeroLevel() : 0);
    if (state_.layoutChanged())
        cameraPlaced_ = false; // a new map or size: the camera starts again
    if (state_.stale() != before || state_.stale()) {
        // Restarted by map changes alone, so camera moves do not wait for the quiet time.
        sinceMapChange_.start();
        changed();
    }
}

void TerrainGlView::setViewCentre(double cellX, double cellY) {
    if (cellX == centreX_ && cellY == centreY_)
        return;
    // Even when the camera does not follow, the ring has moved and a frame is needed.
    centreX_ = cellX;
    centreY_ = cellY;
    if (following_)
        camera_.setTarget(markerPoint());
    changed();
}

// Turning it on jumps to the marker at once; turning it off leaves the camera where it is.
void TerrainGlView::setFollowing(bool follow) {
    if (follow == following_)
        return;
    following_ = follow;
    if (following_)
        camera_.setTarget(markerPoint());
    changed();
}

void TerrainGlView::setExaggeration(double factor) {
    factor = std::clamp(factor, 0.0, 100.0);
    if (factor == exaggeration_)
        return;
    // the target keeps its place on the terrain
    Vec3 t = camera_.target();
    // A target height of 6 at factor 2 becomes 9 at factor 3. Factor 0 flattens it to 0, from
    // which the old height cannot be recovered; the test avoids dividing by that 0.
    t.y = exaggeration_ > 0 ? t.y / exaggeration_ * factor : t.y;
    exaggeration_ = factor;
    camera_.setTarget(t);
    changed();
}

void TerrainGlView::setMarkerShown(bool shown) {
    markerShown_ = shown;
    changed();
}

// Pressing the other button during a drag takes the drag over, starting from the present pointer
// position.
void TerrainGlView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton) {
        dragging_ = e->button();
        lastPointer_ = e->position().toPoint();
    }
}

void TerrainGlView::mouseMoveEvent(QMouseEvent* e) {
    if (dragging_ == Qt::NoButton)
        return;
    const QPoint p = e->position().toPoint();
    const QPoint d = p - lastPointer_;
    lastPointer_ = p;
    // Panning is scaled to device pixels to match the camera's viewport; turning takes the
    // widget's own pixels.
    const qreal ratio = devicePixelRatioF();
    if (dragging_ == Qt::LeftButton)
        camera_.orbit(d.x(), d.y());
    else
        camera_.pan(d.x() * ratio, d.y() * ratio);
    changed();
}

void TerrainGlView::mouseReleaseEvent(QMouseEvent* e) {
    // Letting go of a button other than the dragging one does not end the drag.
    if (e->button() == dragging_)
        dragging_ = Qt::NoButton;
}

void TerrainGlView::wheelEvent(QWheelEvent* e) {
    // Qt reports 120 for one notch of a common wheel, so finer devices give fractions: 60 is half
    // a notch. A purely sideways scroll gives 0 and is left out.
    const double notches = e->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    const qreal ratio = devicePixelRatioF();
    camera_.zoomAbout(notches, e->position().x() * ratio, e->position().y() * ratio);
    changed();
    e->accept();
}

} // namespace elev::ui
