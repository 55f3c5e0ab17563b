#include "render/map_image.h"
#include "render/relief.h"
#include "support/extreme_map.h"
#include "support/relief_kernels.h"
#include "support/shading_options.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <initializer_list>
#include <random>
#include <vector>

namespace elev {
namespace {

// Every case runs on each of the shading's kernels this processor has.
class ReliefShading : public OnEachReliefKernel {};
ELEV_ON_EACH_RELIEF_KERNEL(ReliefShading);
class ContourLines : public OnEachReliefKernel {};
ELEV_ON_EACH_RELIEF_KERNEL(ContourLines);
class ColourGridWithRelief : public OnEachReliefKernel {};
ELEV_ON_EACH_RELIEF_KERNEL(ColourGridWithRelief);
class ReliefGreyPicture : public OnEachReliefKernel {};
ELEV_ON_EACH_RELIEF_KERNEL(ReliefGreyPicture);

// A grid from rows of stored heights as a picture shows them: the first row is the north
// edge, each row runs from west to east. The north-west cell is (west, north).
CellGrid FromRows(const std::vector<std::vector<int32_t>>& rows, int32_t west = 7,
                  int32_t north = -3) {
    const int32_t h = int32_t(rows.size());
    const int32_t w = int32_t(rows[0].size());
    CellGrid g(GridBounds{west - w + 1, west, north - h + 1, north});
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c)
            g.at(west - c, north - r).height = rows[size_t(r)][size_t(c)];
    return g;
}

std::vector<std::vector<int>> ShadeRows(const CellGrid& g, const ReliefOptions& o) {
    std::vector<std::vector<int>> rows;
    for (int32_t y = g.maxY(); y >= g.minY(); --y) {
        rows.emplace_back();
        for (int32_t x = g.maxX(); x >= g.minX(); --x)
            rows.back().push_back(ReliefShade(g, x, y, o));
    }
    return rows;
}

// Heights 0..900 units with steep and gentle slopes in every direction.
const std::vector<std::vector<int32_t>> kHills = {
    {0, 0, 0, 0, 0}, {0, 10000, 30000, 0, 0}, {0, 0, 90000, 0, 5000}, {1000, 0, 0, 0, 70000}};

// The expected shades are what GIS hillshading (Horn's method, edges computed) gives for the
// same heights in user units, corners and edges included.
TEST_P(ReliefShading, MatchesHornsHillshadeWithEdgesForLightsAndZFactors) {
    struct Case {
        const char* what;
        ReliefOptions options;
        std::vector<std::vector<int>> want;
    } cases[] = {
        {"defaults",
         Shading(),
         {{135, 129, 129, 130, 181},
          {132, 176, 114, 1, 178},
          {160, 96, 1, 1, 175},
          {56, 1, 1, 104, 179}}},
        {"light from the north-east, low, z-factor 2",
         Shading(45, 30, 2),
         {{159, 157, 157, 157, 128}, {1, 1, 173, 217, 73}, {1, 1, 1, 196, 59}, {223, 1, 1, 1, 37}}},
        {"multidirectional",
         Shading(315, 45, 1, true),
         {{128, 124, 123, 124, 181},
          {158, 154, 112, 16, 156},
          {161, 153, 21, 3, 152},
          {60, 31, 33, 154, 154}}},
        {"multidirectional, high light, z-factor 0.5 (the azimuth plays no part)",
         Shading(10, 60, 0.5, true),
         {{100, 90, 89, 91, 221},
          {118, 111, 80, 12, 121},
          {127, 109, 16, 3, 108},
          {55, 22, 24, 110, 109}}},
    };
    const CellGrid g = FromRows(kHills);
    for (const Case& c : cases)
        EXPECT_EQ(ShadeRows(g, c.options), c.want) << c.what;
}

TEST_P(ReliefShading, FlatGroundAndTiltedPlanesShadeAlikeToTheEdges) {
    // On a plane the extrapolated neighbours lie on the plane too, so edge cells shade as the
    // inner ones; the corners too when the plane tilts north-south only.
    const int rows = 6, cols = 7;
    std::vector<std::vector<int32_t>> flat(rows, std::vector<int32_t>(cols, -12345));
    std::vector<std::vector<int32_t>> southward(rows), eastward(rows);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            southward[size_t(r)].push_back(5000 - 150 * r);
            eastward[size_t(r)].push_back(-40 * c);
        }
    // Flat: 1 + 254 sin(45 degrees) = 180.6.
    for (const auto& row : ShadeRows(FromRows(flat), Shading()))
        for (int s : row)
            EXPECT_EQ(s, 181);
    const auto south = ShadeRows(FromRows(southward), Shading());
    for (const auto& row : south)
        for (int s : row)
            EXPECT_EQ(s, south[2][3]);
    const auto east = ShadeRows(FromRows(eastward), Shading(270, 30));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const bool corner = (r == 0 || r == rows - 1) && (c == 0 || c == cols - 1);
            if (!corner) {
                EXPECT_EQ(east[size_t(r)][size_t(c)], east[2][3]) << r << "," << c;
            }
        }
    // Low light from the west on ground falling to the east: dark, not black.
    EXPECT_LT(east[2][3], 100);
    EXPECT_GT(east[2][3], 1);
}

TEST_P(ReliefShading, HolesKeepTheirHeightsAndExtremeHeightsStayInRange) {
    CellGrid g = FromRows(kHills);
    CellGrid holed = g;
    for (int32_t y = holed.minY(); y <= holed.maxY(); ++y)
        for (int32_t x = holed.minX(); x <= holed.maxX(); ++x)
            holed.at(x, y).hole = (x + y) % 2 == 0;
    EXPECT_EQ(ShadeRows(holed, Shading()), ShadeRows(g, Shading()));

    const CellGrid extreme = FromRows({{INT32_MAX, INT32_MIN, INT32_MAX},
                                       {INT32_MIN, INT32_MAX, INT32_MIN},
                                       {INT32_MAX, INT32_MAX, INT32_MIN}});
    for (bool multi : {false, true})
        for (const auto& row : ShadeRows(extreme, Shading(315, 45, 1000, multi)))
            for (int s : row) {
                EXPECT_GE(s, 1);
                EXPECT_LE(s, 255);
            }
}

TEST_P(ReliefShading, MapsOneCellWideOrHighShadeAlongTheirLengthOnly) {
    const CellGrid one = FromRows({{777}});
    EXPECT_EQ(ReliefShade(one, one.minX(), one.minY(), Shading()), 181);
    // A single row rising to the east, lit from the east: its slope shows, the missing
    // north-south neighbours repeat the row.
    const CellGrid row = FromRows({{0, 100, 200, 300}});
    const CellGrid tall = FromRows({{0, 100, 200, 300}, {0, 100, 200, 300}});
    for (int32_t x = row.minX(); x <= row.maxX(); ++x)
        EXPECT_EQ(ReliefShade(row, x, row.minY(), Shading(90)),
                  ReliefShade(tall, x, tall.maxY(), Shading(90)));
}

TEST_P(ContourLines, ACellIsOnTheLineOfEachLevelBetweenItAndItsLowestNeighbour) {
    // The centre cell of a 3 x 3 map with the given neighbours (north, west, east, south; the
    // corners do not count).
    struct Case {
        int32_t centre;
        int32_t north, west, east, south;
        int32_t interval;
        ContourLine want;
    } cases[] = {
        {1000, 1000, 1000, 1000, 1000, 10, ContourLine::None},    // flat on a level
        {1000, 999, 1000, 1000, 1000, 10, ContourLine::Ordinary}, // level 10 exactly
        {1000, 1000, 1000, 1000, 1001, 10, ContourLine::None},    // the lower side
        {1099, 1000, 1200, 1200, 1200, 1, ContourLine::None},     // no level between
        {1100, 1099, 1200, 1200, 1200, 1, ContourLine::Ordinary}, // level 11
        {5000, 4999, 5000, 5000, 5000, 10, ContourLine::Index},   // level 50 = 5 x 10
        {5000, 4999, 5000, 5000, 5000, 1, ContourLine::Index},    // level 50, 5's
        {4900, 4899, 4900, 4900, 4900, 7, ContourLine::Ordinary}, // level 49, not 35's
        {6100, 6100, 4999, 6100, 6100, 10, ContourLine::Index},   // level 50 within
        {-1000, -1001, 0, 0, 0, 10, ContourLine::Ordinary},       // level -10
        {-5000, -5001, 0, 0, 0, 10, ContourLine::Index},          // level -50
        {0, -1, 0, 0, 0, 7, ContourLine::Index},                  // level 0
        {-1, -2, 0, 0, 0, 1, ContourLine::None},                  // between -1 and 0
        {INT32_MAX, INT32_MIN, 0, 0, 0, kMaxContourInterval, ContourLine::Index},
        {INT32_MIN + 1, INT32_MIN, 0, 0, 0, 1000, ContourLine::None},
    };
    for (const Case& c : cases) {
        const CellGrid g = FromRows({{9, c.north, 9}, {c.west, c.centre, c.east}, {9, c.south, 9}});
        const int32_t x = g.minX() + 1, y = g.minY() + 1;
        EXPECT_EQ(ContourAt(g, x, y, c.interval), c.want)
            << c.centre << " " << c.north << " " << c.west << " " << c.east << " " << c.south
            << " every " << c.interval;
    }
}

// floor(a / b), worked out in whole numbers.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// Rows wide enough for the vector loops, of heights on, one below and one above whole steps
// (the index lines' too), from the least height to the greatest; each cell's line against
// one worked out from the heights in whole numbers. Heights up to +-2^21, up to +-2^25 and
// all in maps of their own, so that smaller heights come in whole groups too.
TEST_P(ContourLines, EveryLevelIsExactAtTheStepsForEveryHeight) {
    for (int32_t interval : {1, 3, 7, 50, 1000, kMaxContourInterval}) {
        const int64_t step = int64_t(interval) * 100;
        for (const int64_t most : {int64_t(1) << 21, int64_t(1) << 25, int64_t(INT32_MAX) + 1}) {
            std::vector<int64_t> candidates = {
                INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1, 0, -1, 1};
            for (int64_t bound : {(int64_t(1) << 21) - 1, int64_t(1) << 21, int64_t(1) << 24,
                                  (int64_t(1) << 25) - 1})
                for (int64_t sign : {-1, 1})
                    for (int64_t d : {-1, 0, 1})
                        candidates.push_back(sign * bound + d);
            for (int64_t k : {1, 2, 5, 10, 25, 1000, 4321, 77777, 333333, 4000000})
                for (int64_t sign : {-1, 1})
                    for (int64_t d : {-1, 0, 1}) {
                        candidates.push_back(sign * k * step + d);
                        candidates.push_back(sign * k * 5 * step + d);
                    }
            // the last whole steps before the ends of the range
            for (int64_t end : {FloorDiv(INT32_MAX, step) * step, FloorDiv(INT32_MIN, step) * step,
                                FloorDiv(INT32_MAX, 5 * step) * 5 * step,
                                FloorDiv(INT32_MIN, 5 * step) * 5 * step})
                for (int64_t d : {-1, 0, 1})
                    candidates.push_back(end + d);
            std::erase_if(candidates, [&](int64_t h) {
                return h < -most || h >= most || h < INT32_MIN || h > INT32_MAX;
            });
            std::mt19937 rng(uint32_t(interval) + uint32_t(most >> 20));
            CellGrid g(GridBounds{-30, 40, -5, 6});
            for (int32_t y = g.minY(); y <= g.maxY(); ++y)
                for (int32_t x = g.minX(); x <= g.maxX(); ++x)
                    g.at(x, y).height = int32_t(candidates[rng() % candidates.size()]);
            ReliefOptions lines;
            lines.contourInterval = interval;
            std::vector<uint8_t> grey(g.size());
            ReliefGrey(g, g.bounds(), lines, grey.data(), g.width());
            int wrong = 0;
            for (int32_t y = g.maxY(); y >= g.minY(); --y)
                for (int32_t x = g.maxX(); x >= g.minX(); --x) {
                    const int64_t level = FloorDiv(g.at(x, y).height, step);
                    int64_t low = level;
                    const int32_t dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
                    for (int i = 0; i < 4; ++i)
                        if (g.contains(x + dx[i], y + dy[i]))
                            low = std::min(low, FloorDiv(g.at(x + dx[i], y + dy[i]).height, step));
                    const int want = level <= low                            ? 255
                                     : FloorDiv(level, 5) > FloorDiv(low, 5) ? 0
                                                                             : 127;
                    const size_t i =
                        size_t(g.maxY() - y) * size_t(g.width()) + size_t(g.maxX() - x);
                    if (grey[i] != want && ++wrong <= 3)
                        ADD_FAILURE() << "height " << g.at(x, y).height << " every " << interval
                                      << ": " << int(grey[i]) << " not " << want;
                }
            EXPECT_EQ(wrong, 0) << "every " << interval << ", heights below " << most;
        }
    }
}

TEST_P(ContourLines, NeighboursBeyondTheEdgeDoNotCount) {
    const CellGrid g = FromRows({{2000, 2000, 2000}, {2000, 1500, 2000}});
    // The middle of the north row is above level 20 of the cell south of it; below the south
    // row there is nothing, not a height 0.
    EXPECT_EQ(ContourAt(g, g.minX() + 1, g.maxY(), 10), ContourLine::Ordinary);
    EXPECT_EQ(ContourAt(g, g.maxX(), g.maxY(), 10), ContourLine::None);
    EXPECT_EQ(ContourAt(g, g.minX() + 1, g.minY(), 10), ContourLine::None);
}

TEST(ReliefPixels, ShadeScalesEachComponentAndLinesDarken) {
    EXPECT_EQ(ShadedPixel(0xFFFFFFFFu, 255), 0xFFFFFFFFu);
    EXPECT_EQ(ShadedPixel(0xFFFFFFFFu, 1), 0xFF010101u);
    EXPECT_EQ(ShadedPixel(0xFF804020u, 128), 0xFF402010u); // 128 x 128 / 255 = 64.25
    EXPECT_EQ(ShadedPixel(0xFF030303u, 170), 0xFF020202u); // 3 x 170 / 255 = 2
    EXPECT_EQ(ShadedPixel(0xFF000000u, 200), 0xFF000000u);
    EXPECT_EQ(ContourPixel(0xFF81FF02u, ContourLine::None), 0xFF81FF02u);
    EXPECT_EQ(ContourPixel(0xFF81FF02u, ContourLine::Ordinary), 0xFF407F01u);
    EXPECT_EQ(ContourPixel(0xFF81FF02u, ContourLine::Index), 0xFF000000u);
}

CellGrid RandomHills(const GridBounds& b, uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int32_t> step(-400, 400);
    CellGrid g(b);
    for (int32_t y = b.minY; y <= b.maxY; ++y)
        for (int32_t x = b.minX; x <= b.maxX; ++x) {
            const int32_t west = x < b.maxX ? g.at(x + 1, y).height : 0;
            const int32_t north = y < b.maxY ? g.at(x, y + 1).height : 0;
            g.at(x, y) =
                Cell{(west + north) / 2 + step(rng), uint8_t(rng() % 64), 0, rng() % 9 == 0, 0};
        }
    return g;
}

std::vector<uint32_t> Picture(const CellGrid& g, MapMode mode, const ReliefOptions& o) {
    std::vector<uint32_t> p(g.size());
    ColourGrid(g, mode, 0, o, p.data(), g.width());
    return p;
}

TEST_P(ColourGridWithRelief, EveryPixelIsTheColourShadedThenLinedAndOffIsPlain) {
    // Big enough for the tables and the bands of the colouring.
    const CellGrid g = RandomHills(GridBounds{-700, 1499, -300, 1699}, 5);
    ReliefOptions both = Shading(300, 40, 2, false);
    both.contourInterval = 3;
    for (MapMode mode : {MapMode::GrayHeight, MapMode::ColourHeight, MapMode::Texture}) {
        std::vector<uint32_t> plain(g.size());
        ColourGrid(g, mode, 0, plain.data(), g.width());
        ReliefOptions off = both;
        off.shade = false;
        off.contourInterval = 0;
        EXPECT_EQ(Picture(g, mode, off), plain);
        const std::vector<uint32_t> shaded = Picture(g, mode, both);
        int wrong = 0;
        for (int32_t y = g.maxY(); y >= g.minY(); y -= 37)
            for (int32_t x = g.maxX(); x >= g.minX(); x -= 3) {
                const size_t i = size_t(g.maxY() - y) * size_t(g.width()) + size_t(g.maxX() - x);
                const uint32_t want =
                    ContourPixel(ShadedPixel(plain[i], ReliefShade(g, x, y, both)),
                                 ContourAt(g, x, y, both.contourInterval));
                if (shaded[i] != want && ++wrong <= 3)
                    ADD_FAILURE() << "cell " << x << "," << y;
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_P(ColourGridWithRelief, RecolouringTheReachOfAnEditGivesTheWholePictureAnew) {
    CellGrid g = RandomHills(GridBounds{-40, 39, -30, 29}, 9);
    ReliefOptions both = Shading();
    both.contourInterval = 2;
    // Edits at a corner, along an edge one cell in, and inside.
    const GridBounds edits[] = {
        {39, 39, 29, 29}, {-39, -39, -30, 10}, {-5, 3, -2, 6}, {38, 39, -30, -29}};
    CellPixels colours;
    colours.setColouring(MapMode::ColourHeight, 0);
    std::vector<uint32_t> picture = Picture(g, MapMode::ColourHeight, both);
    int32_t lift = 700;
    for (const GridBounds& e : edits) {
        for (int32_t y = e.minY; y <= e.maxY; ++y)
            for (int32_t x = e.minX; x <= e.maxX; ++x)
                g.at(x, y).height += (lift *= -1) * 3;
        const auto reach = ReliefReach(g, e, both);
        ASSERT_TRUE(reach);
        ColourGridPart(g, *reach, colours, both, picture.data(), g.width());
        EXPECT_EQ(picture, Picture(g, MapMode::ColourHeight, both)) << e;
    }
    EXPECT_EQ(ReliefReach(g, GridBounds{-100, -42, 0, 0}, both), std::nullopt);
    EXPECT_EQ(ReliefReach(g, GridBounds{-41, -41, 0, 0}, both), (GridBounds{-40, -40, -1, 1}));
    EXPECT_EQ(ReliefReach(g, GridBounds{-41, -41, 0, 0}, ReliefOptions{}), std::nullopt);
}

TEST_P(ReliefGreyPicture, IsTheShadeWithTheLinesOverItOrWhiteGround) {
    const CellGrid g = FromRows(kHills);
    ReliefOptions both = Shading();
    both.contourInterval = 100;
    std::vector<uint8_t> grey(g.size());
    ReliefGrey(g, g.bounds(), both, grey.data(), g.width());
    ReliefOptions linesOnly;
    linesOnly.contourInterval = 100;
    std::vector<uint8_t> lines(g.size());
    ReliefGrey(g, g.bounds(), linesOnly, lines.data(), g.width());
    for (int32_t y = g.maxY(); y >= g.minY(); --y)
        for (int32_t x = g.maxX(); x >= g.minX(); --x) {
            const size_t i = size_t(g.maxY() - y) * size_t(g.width()) + size_t(g.maxX() - x);
            const int s = ReliefShade(g, x, y, both);
            const ContourLine line = ContourAt(g, x, y, 100);
            const int want = line == ContourLine::None       ? s
                             : line == ContourLine::Ordinary ? s / 2
                                                             : 0;
            EXPECT_EQ(grey[i], want) << x << "," << y;
            EXPECT_EQ(lines[i], line == ContourLine::None       ? 255
                                : line == ContourLine::Ordinary ? 127
                                                                : 0);
        }
}

// The kernels differ only in how their reciprocal square roots are estimated, which moves a
// shade by the last bits of single precision: one grey level at most, and only where the
// exact value lies on a half. Lines and every other step are the same on each.
TEST(ReliefKernels, AgreeWithEachOtherOnCliffsHolesAndTheWholeRangeOfHeights) {
    // Widths that leave every kernel a part-group at the end of its rows.
    CellGrid cliffs = ExtremeMap(GridBounds{-101, 101, -40, 40}, 21);
    CellGrid whole = ExtremeMap(GridBounds{0, 36, 0, 18}, 22);
    std::mt19937 rng(23);
    for (int32_t y = whole.minY(); y <= whole.maxY(); ++y)
        for (int32_t x = whole.minX(); x <= whole.maxX(); ++x)
            if (rng() % 3 == 0)
                whole.at(x, y).height = rng() % 2 ? INT32_MAX : INT32_MIN + int32_t(rng() % 3);
    ReliefOptions lines;
    lines.contourInterval = 7;
    ReliefOptions steepWithLines = Shading(123, 17, 1000);
    steepWithLines.contourInterval = 1;
    const ReliefOptions options[] = {Shading(), Shading(200.5, 45, 0.001), steepWithLines,
                                     Shading(315, 45, 0.01, true), lines};
    const auto grey = [](const CellGrid& g, const ReliefOptions& o) {
        std::vector<uint8_t> p(g.size());
        ReliefGrey(g, g.bounds(), o, p.data(), g.width());
        return p;
    };
    const std::vector<relief_detail::ReliefKernels> kernels = relief_detail::AvailableKernels();
    const CellGrid hills = RandomHills(GridBounds{-700, 499, -300, 199}, 5);
    for (const CellGrid* g : std::initializer_list<const CellGrid*>{&cliffs, &whole, &hills})
        for (const ReliefOptions& o : options) {
            ASSERT_TRUE(relief_detail::UseKernels(kernels.front()));
            const std::vector<uint8_t> plainGrey = grey(*g, o);
            const std::vector<uint32_t> plainColour = Picture(*g, MapMode::ColourHeight, o);
            for (relief_detail::ReliefKernels k : kernels) {
                ASSERT_TRUE(relief_detail::UseKernels(k));
                const std::vector<uint8_t> kGrey = grey(*g, o);
                const std::vector<uint32_t> kColour = Picture(*g, MapMode::ColourHeight, o);
                int worst = 0, differ = 0;
                for (size_t i = 0; i < kGrey.size(); ++i) {
                    const int d = std::abs(int(kGrey[i]) - int(plainGrey[i]));
                    worst = std::max(worst, d);
                    differ += d != 0;
                    for (int shift : {0, 8, 16}) {
                        const int c = std::abs(int((kColour[i] >> shift) & 0xFF) -
                                               int((plainColour[i] >> shift) & 0xFF));
                        worst = std::max(worst, c);
                    }
                }
                const char* name = relief_detail::KernelsName(k);
                EXPECT_LE(worst, 1) << name;
                // halves are rare: on the hills about one cell in 50000
                EXPECT_LE(differ, int(kGrey.size() / 1000)) << name;
                if (!o.shade) {
                    EXPECT_EQ(kGrey, plainGrey) << name;
                    EXPECT_EQ(kColour, plainColour) << name;
                }
            }
        }
    relief_detail::UseKernels(kernels.back());
}

} // namespace
} // namespace elev
