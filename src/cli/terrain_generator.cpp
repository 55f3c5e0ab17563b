#include "cli/terrain_generator.h"

#include "cli/disc_tiles.h"
#include "cli/value_noise.h"
#include "model/page.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace elev::cli {

namespace {

// Salts keep the noise of each feature independent of the others.
enum Salt : uint32_t {
    kGround = 100,
    kWarpX = 200,
    kWarpY = 300,
    kHillPlace = 400,
    kCrags = 500,
    kRiver = 600,
    kRiverWidth = 700,
    kPlateauPlace = 800,
    kPlateauEdge = 900,
    kPlateauTop = 1000,
    kHolePlace = 1100,
    kHoleEdge = 1200,
    kMoisture = 1300,
    kForest = 1400,
    kRotation = 1500,
};

double Smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

struct Hill {
    double x, y, radius, height;
};

struct Disc {
    double x, y, radius;
};

// What the texture rules need to know about a point besides its slope.
struct Sample {
    double height = 0;    // stored units (hundredths), before limiting
    double riverside = 0; // 1 on the river's line, falling to 0 away from it
};

class Landscape {
  public:
    Landscape(const TerrainRecipe& r, const GridBounds& b)
        : seed_(r.seed), bounds_(b), hillTiles_(b.minX - 1, b.minY - 1, b.maxX + 1, b.maxY + 1),
          holeTiles_(b.minX - 1, b.minY - 1, b.maxX + 1, b.maxY + 1) {
        width_ = double(b.width());
        height_ = double(b.height());
        const int pages = r.pagesX * r.pagesY;

        // The river runs west-east through the southern third, with one wide pool; the
        // plateau sits in the northern part.
        poolX_ = bounds_.minX + width_ * (0.25 + 0.5 * unit(3, kPlateauPlace));
        plateau_.x = bounds_.minX + width_ * (0.2 + 0.6 * unit(0, kPlateauPlace));
        plateau_.y = bounds_.minY + height_ * (0.66 + 0.1 * unit(1, kPlateauPlace));
        plateau_.radius = std::min(width_, height_) * (0.13 + 0.04 * unit(2, kPlateauPlace));

        // Hills anywhere, one of them a tall craggy mountain.
        const int hillCount = 3 + pages + pages / 2;
        for (int i = 0; i < hillCount; ++i) {
            Hill h;
            h.x = bounds_.minX + width_ * unit(4 * i, kHillPlace);
            h.y = bounds_.minY + height_ * unit(4 * i + 1, kHillPlace);
            h.radius = 14.0 + 24.0 * unit(4 * i + 2, kHillPlace);
            h.height = 5000.0 + 10000.0 * unit(4 * i + 3, kHillPlace);
            if (i == 0) {
                h.radius = 45.0;
                h.height = 21000.0;
            }
            hills_.push_back(h);
            // A bump below 1e-4 is left out, that is beyond a distance of sqrt(ln 1e4) = 3.035
            // radii from the warped point, which lies at most 12 cells from the cell on each axis.
            hillTiles_.add(h.x, h.y, 3.04 * h.radius + 13.0);
        }

        const int holeCount = 3 + pages / 2;
        for (int i = 0; i < holeCount; ++i) {
            Disc d;
            // Every other hole on the plateau, the rest on the northern half of the map.
            if (i % 2 == 0) {
                const double angle = 6.2831853 * unit(3 * i, kHolePlace);
                const double dist = plateau_.radius * 0.6 * unit(3 * i + 1, kHolePlace);
                d.x = plateau_.x + dist * std::cos(angle);
                d.y = plateau_.y + dist * std::sin(angle);
            } else {
                d.x = bounds_.minX + width_ * (0.1 + 0.8 * unit(3 * i, kHolePlace));
                d.y = bounds_.minY + height_ * (0.5 + 0.45 * unit(3 * i + 1, kHolePlace));
            }
            d.radius = 2.0 + 3.5 * unit(3 * i + 2, kHolePlace);
            holes_.push_back(d);
            // The noisy edge lies at most 1.35 radii from the centre.
            holeTiles_.add(d.x, d.y, 1.35 * d.radius + 1.0);
        }
    }

    Sample sampleAt(double x, double y) const {
        // Rolling ground a little above zero, dipping below it here and there.
        double h = 1800.0 + 3800.0 * FractalNoise(x / 140.0, y / 140.0, 5, seed_, kGround);

        // Hills with wobbly outlines; the crags show most on the tall ones.
        const double wx = x + 12.0 * FractalNoise(x / 50.0, y / 50.0, 3, seed_, kWarpX);
        const double wy = y + 12.0 * FractalNoise(x / 50.0, y / 50.0, 3, seed_, kWarpY);
        double crags = -1.0; // the same for every hill, so made once when first needed
        for (const int i : hillTiles_.near(x, y)) {
            const Hill& hill = hills_[size_t(i)];
            const double dx = wx - hill.x, dy = wy - hill.y;
            const double bump = std::exp(-(dx * dx + dy * dy) / (hill.radius * hill.radius));
            if (bump < 1e-4)
                continue;
            if (crags < 0.0)
                crags = RidgedNoise(x / 28.0, y / 28.0, 4, seed_, kCrags);
            h += hill.height * bump * (0.75 + 0.5 * crags * bump);
        }

        // The plateau: a nearly flat top with a cliff a few cells wide all round.
        const double pdx = x - plateau_.x, pdy = y - plateau_.y;
        const double pr = std::sqrt(pdx * pdx + pdy * pdy) +
                          9.0 * FractalNoise(x / 22.0, y / 22.0, 3, seed_, kPlateauEdge);
        const double top =
            10200.0 + 250.0 * FractalNoise(x / 18.0, y / 18.0, 2, seed_, kPlateauTop);
        const double inside = Smoothstep(plateau_.radius + 4.0, plateau_.radius - 2.0, pr);
        h += (top - h) * inside;

        // The river valley, carved below the zero level along a winding line and widening
        // into a pool.
        const double centre = bounds_.minY + height_ * 0.27 +
                              height_ * 0.07 * std::sin(x / width_ * 6.2831853 * 1.2 + seed_ % 7) +
                              18.0 * FractalNoise(x / 80.0, 0.5, 3, seed_, kRiver);
        const double pool = std::exp(-std::pow((x - poolX_) / 28.0, 2.0));
        const double halfWidth =
            11.0 + 5.0 * FractalNoise(x / 60.0, 3.5, 2, seed_, kRiverWidth) + 16.0 * pool;
        const double d = (y - centre) / halfWidth;
        const double carve = std::exp(-d * d);
        const double bottom = -6000.0 - 9000.0 * carve - 5000.0 * pool;
        h += (bottom - h) * carve * carve;
        return {h, std::exp(-d * d / 4.0)};
    }

    bool isHole(double x, double y) const {
        for (const int i : holeTiles_.near(x, y)) {
            const Disc& d = holes_[size_t(i)];
            const double dx = x - d.x, dy = y - d.y;
            const double r =
                d.radius * (1.0 + 0.35 * ValueNoise(x / 3.0, y / 3.0, seed_, kHoleEdge));
            if (dx * dx + dy * dy <= r * r)
                return true;
        }
        return false;
    }

  private:
    double unit(int index, uint32_t salt) const { return LatticeUnit(index, 0, seed_, salt); }

    uint32_t seed_;
    GridBounds bounds_;
    double width_ = 0, height_ = 0;
    double poolX_ = 0;
    Disc plateau_{};
    std::vector<Hill> hills_;
    std::vector<Disc> holes_;
    DiscTiles hillTiles_, holeTiles_;
};

// Texture numbers picked for a legible texture map: water blues, sand, grasses, forest,
// rock grays, snow white.
constexpr uint8_t kDeepWater = 55, kShallowWater = 52, kSand = 16, kMud = 38, kMeadow = 8,
                  kGrass = 32, kWoodland = 20, kScree = 22, kRock = 62, kCliff = 61, kAlpine = 27,
                  kUpland = 14, kSnow = 0;

uint8_t TextureFor(const Sample& at, double slope, double moisture, double forest) {
    const double h = at.height;
    if (h < -7000)
        return kDeepWater;
    if (h < -2000)
        return kShallowWater;
    if (slope > 700)
        return kCliff;
    if (slope > 380)
        return kRock;
    if (at.riverside > 0.3 && h < 1500)
        return moisture > 0.2 ? kMud : kSand;
    if (slope > 220)
        return kScree;
    if (h > 18500)
        return kSnow;
    if (h > 13000)
        return kAlpine;
    if (h > 8000)
        return kUpland;
    if (forest > 0.2)
        return kWoodland;
    return moisture > 0.0 ? kMeadow : kGrass;
}

} // namespace

CellGrid GenerateTerrain(const TerrainRecipe& recipe) {
    // Pages -(n / 2) .. n - 1 - n / 2 on each axis, so page (0, 0) is always included.
    const int32_t firstPageX = -(recipe.pagesX / 2);
    const int32_t firstPageY = -(recipe.pagesY / 2);
    GridBounds bounds;
    bounds.minX = firstPageX * kPageSide - kPageSide / 2;
    bounds.maxX = bounds.minX + recipe.pagesX * kPageSide - 1;
    bounds.minY = firstPageY * kPageSide - kPageSide / 2;
    bounds.maxY = bounds.minY + recipe.pagesY * kPageSide - 1;

    const Landscape land(recipe, bounds);
    CellGrid grid(bounds);

    // Heights first, with a one-cell margin so that slopes at the edge are as inside.
    const int32_t w = grid.width() + 2, hgt = grid.height() + 2;
    std::vector<Sample> samples(size_t(w) * size_t(hgt));
    for (int32_t j = 0; j < hgt; ++j)
        for (int32_t i = 0; i < w; ++i)
            samples[size_t(j) * size_t(w) + size_t(i)] =
                land.sampleAt(bounds.minX - 1 + i, bounds.minY - 1 + j);
    auto heightOf = [&](int32_t i, int32_t j) {
        return samples[size_t(j) * size_t(w) + size_t(i)].height;
    };

    const uint32_t seed = recipe.seed;
    for (int32_t j = 1; j + 1 < hgt; ++j) {
        for (int32_t i = 1; i + 1 < w; ++i) {
            const int32_t x = bounds.minX - 1 + i, y = bounds.minY - 1 + j;
            Cell& cell = grid.at(x, y);
            const Sample& here = samples[size_t(j) * size_t(w) + size_t(i)];
            const double h = here.height;
            cell.height = int32_t(std::lround(std::clamp(h, -32768.0, 32767.0)));
            if (land.isHole(x, y)) {
                // Holes keep no texture or rotation in an elevdump.
                cell.hole = true;
                continue;
            }
            const double slope = std::max(std::fabs(heightOf(i + 1, j) - heightOf(i - 1, j)),
                                          std::fabs(heightOf(i, j + 1) - heightOf(i, j - 1))) /
                                 2.0;
            const double moisture = FractalNoise(x / 45.0, y / 45.0, 3, seed, kMoisture);
            const double forest = FractalNoise(x / 30.0, y / 30.0, 4, seed, kForest);
            cell.texture = TextureFor(here, slope, moisture, forest);
            cell.rotation = uint8_t(LatticeHash(x, y, seed, kRotation) & 3);
            // Texture 62 with rotation 3 has the hole's attribute code and would read back
            // as a hole.
            if (cell.texture == 62 && cell.rotation == 3)
                cell.rotation = 1;
        }
    }
    return grid;
}

} // namespace elev::cli
