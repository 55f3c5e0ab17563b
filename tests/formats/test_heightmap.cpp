/*
 * Checks that maps of cells turn into gray pictures and files and come back unchanged.
 * PictureOfLayer makes a whole picture of one layer and MapFromPictures turns pictures into a map
 * again. These whole pictures, mirrored and then padded, are also the standard for
 * ExportHeightmap, which hands its file to a save callback piece by piece. The remaining tests
 * cover the texts of height ranges, refused pictures, the PNG coder, and float formats written to
 * disk and imported again. Throughout, the first sample is the north-west cell, which has the
 * largest x and the largest y.
 */
#include "formats/heightmap.h"
#include "formats/heightmap_exchange.h"
#include "formats/heightmap_import.h"
#include "formats/png_image.h"
#include "formats/text_file.h"
#include "support/corner_maps.h"
#include "support/padded_picture.h"
#include "support/patterned_grid.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace elev {
namespace {

// A 5 x 3 map whose cells are told apart by their position; (x, y) from (-3..1, 10..12).
CellGrid SmallMap(std::vector<int32_t> heights) {
    CellGrid map(GridBounds{-3, 1, 10, 12});
    size_t k = 0;
    // Both loops run downwards, so k is also the index of the cell's sample in an unflipped
    // picture: k = 0 is (1, 12) and k = 14 is (-3, 10).
    for (int32_t y = map.maxY(); y >= map.minY(); --y)
        for (int32_t x = map.maxX(); x >= map.minX(); --x, ++k) {
            Cell& c = map.at(x, y);
            // A short list of heights repeats along the samples, so with four heights, sample 5
            // has the second one.
            c.height = heights[k % heights.size()];
            // With 15 cells the textures end at 56, so no cell gets texture 62 with rotation 3,
            // which MapFromPictures refuses for a cell that is no hole.
            c.texture = uint8_t(k * 4 % 64);
            c.rotation = uint8_t(k % 4);
            // Samples 3 and 10 are the holes.
            c.hole = k % 7 == 3;
        }
    return map;
}

// Takes a map through pictures and back. The same range must serve both ways, since the samples
// alone do not tell which heights they stand for; an empty grid comes back if the pictures are
// refused.
CellGrid BackFrom(const CellGrid& map, const HeightRange& range, bool withLayers) {
    const LayerPicture heights = PictureOfLayer(map, MapLayer::Height, range, 16);
    const LayerPicture textures = PictureOfLayer(map, MapLayer::Texture, range, 8);
    const LayerPicture rotations = PictureOfLayer(map, MapLayer::Rotation, range, 8);
    const LayerPicture holes = PictureOfLayer(map, MapLayer::Hole, range, 8);
    // The struct holds plain pointers, so the layer pictures above have to live until
    // MapFromPictures is done. Layers not set here stay out of the map.
    MapPictures pictures{&heights.picture};
    if (withLayers) {
        pictures.textures = &textures.picture;
        pictures.rotations = &rotations.picture;
        pictures.holes = &holes.picture;
    }
    // The map's largest x and y are the place of the first sample; the other bounds follow from
    // the picture's size.
    MapFromPicturesResult made = MapFromPictures(pictures, range, map.maxX(), map.maxY());
    EXPECT_TRUE(made.map) << made.error;
    return made.map ? *made.map : CellGrid{};
}

TEST(Heightmap, SamplesRunFromTheNorthWestCornerWestToEastThenSouthward) {
    CellGrid map = SmallMap({0});
    map.at(1, 12).height = 1;  // north-west
    map.at(0, 12).height = 2;  // its eastern neighbour
    map.at(1, 11).height = 3;  // its southern neighbour
    map.at(-3, 10).height = 4; // south-east
    const GrayPicture p = PictureOfLayer(map, MapLayer::Height, HeightRange{}, 16).picture;
    ASSERT_EQ(p.width, 5);
    ASSERT_EQ(p.height, 3);
    // The default range adds 32768 to a height, so height 1 becomes 32769. Sample 5 opens the
    // second row of five, and sample 14 is the last of the third.
    EXPECT_EQ(p.samples[0], 32769);
    EXPECT_EQ(p.samples[1], 32770);
    EXPECT_EQ(p.samples[5], 32771);
    EXPECT_EQ(p.samples[14], 32772);
}

TEST(Heightmap, RoundTripsGiveBackEveryCell) {
    // Both ends of the 16-bit range are in the list, so a shift by one would clamp a height and
    // show.
    const std::vector<int32_t> full = {-32768, 32767, 0, -1, 1, 12345, -20000};
    struct Case {
        const char* name;
        std::vector<int32_t> heights;
        HeightRange range;
    } cases[] = {
        {"offset over the whole 16-bit range", full, HeightRange{}},
        {"auto over the whole 16-bit range", full, RangeOfHeights(SmallMap(full))},
        {"a narrow range stretched onto 65535 samples", {-7, 3, 0, 1}, HeightRange{false, -7, 3}},
        {"a range far from zero", {900000, 900001, 905000}, HeightRange{false, 900000, 905000}},
    };
    // Coming back exactly needs a range of at most 65535 steps, so that no two heights share a
    // sample. From -7 to 3 there are 10 steps of 6553.5 samples each, and from 900000 to 905000
    // each step is about 13 samples, so rounding loses nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CellGrid map = SmallMap(c.heights);
        EXPECT_EQ(PictureOfLayer(map, MapLayer::Height, c.range, 16).clamped, 0);
        EXPECT_EQ(BackFrom(map, c.range, true), map);
        // Heights alone: the other fields start as zero cells.
        CellGrid bare = map;
        for (size_t i = 0; i < bare.size(); ++i)
            bare.data()[i] = Cell{map.data()[i].height, 0, 0, false, 0};
        EXPECT_EQ(BackFrom(map, c.range, false), bare);
    }
}

TEST(Heightmap, MapsAtTheCornersOfTheCoordinatesGoAndComeBack) {
    const CellGrid origin = CornerPatternAtOrigin();
    // The same pattern at the origin gives the expected samples, as a picture must not depend on
    // where its map lies.
    const LayerPicture expected = PictureOfLayer(origin, MapLayer::Height, HeightRange{}, 16);
    for (const CornerMap& corner : kCornerMaps) {
        SCOPED_TRACE(corner.name);
        const CellGrid map = CornerPattern(corner.bounds);
        EXPECT_EQ(PictureOfLayer(map, MapLayer::Height, HeightRange{}, 16).picture.samples,
                  expected.picture.samples);
        // The samples cannot show a wrong position, but this comparison can, as it takes in the
        // bounds as well as the cells.
        EXPECT_EQ(BackFrom(map, HeightRange{}, true), map);
    }
}

TEST(Heightmap, HeightsOutsideTheRangeAreClampedAndCounted) {
    const CellGrid map = SmallMap({40000, -40000, 100, 5});
    const LayerPicture offset = PictureOfLayer(map, MapLayer::Height, HeightRange{}, 16);
    EXPECT_EQ(offset.clamped, 8); // 4 cells of each of the two far heights
    EXPECT_EQ(offset.picture.samples[0], 65535);
    EXPECT_EQ(offset.picture.samples[1], 0);
    const LayerPicture narrow =
        PictureOfLayer(map, MapLayer::Height, HeightRange{false, 0, 100}, 16);
    // Now 40000 lies above the range and -40000 below it, four cells each. The heights 100 and 5
    // are inside, as the upper end belongs to the range.
    EXPECT_EQ(narrow.clamped, 8);
    EXPECT_EQ(narrow.picture.samples[2], 65535);
    EXPECT_EQ(narrow.picture.samples[3], 3277); // 5 * 65535 / 100 = 3276.75
}

// The PNG export makes its rows from the map while it writes them, several bands of rows on
// several threads, some rows more than once: the picture must still be the mirrored and padded
// one, and each clamped height counted once.
TEST(Heightmap, PngExportsAreThePictureMirroredAndPaddedWithEachClampedHeightCountedOnce) {
    CellGrid map(GridBounds{-150, 149, 7, 1206}); // 300 x 1200: three bands of 16-bit rows
    for (int32_t y = map.minY(); y <= map.maxY(); ++y)
        for (int32_t x = map.minX(); x <= map.maxX(); ++x) {
            // Out of the range on the south row (repeated by the padding) and every 97th row.
            const bool far = y == map.minY() || (y % 97 == 0 && x % 5 == 0);
            // Far cells have heights from 1850 to 2149, all above 1000. For the others the sum
            // before the remainder is at least 1971, so the remainder is not negative and the
            // height stays within 0 to 999.
            map.at(x, y).height = far ? 2000 + x : (x * 7 + y * 3 + 3000) % 1000;
            map.at(x, y).texture = uint8_t((x + y) & 63);
        }
    const HeightRange range{false, 0, 1000};
    const struct {
        MapLayer layer;
        HeightmapFormat format;
        PictureLayout layout;
        std::optional<PictureSize> padTo;
    } cases[] = {
        {MapLayer::Height, HeightmapFormat::Png16, {}, {}},
        {MapLayer::Height, HeightmapFormat::Png16, {true, false}, PictureSize{301, 1300}},
        {MapLayer::Height, HeightmapFormat::Png8, {false, true}, PictureSize{512, 1200}},
        {MapLayer::Texture, HeightmapFormat::Png8, {true, true}, PictureSize{300, 1201}},
    };
    for (const auto& c : cases) {
        const int bits = c.format == HeightmapFormat::Png16 ? 16 : 8;
        // The standard is built in a fixed order: whole picture, then mirrored, then padded.
        // Padding first would mirror the added rows and columns to the wrong side.
        LayerPicture want = PictureOfLayer(map, c.layer, range, bits);
        FlipSamples(want.picture.samples, map.width(), map.height(), c.layout);
        // Without a padding size the picture keeps the map's own size, and PadSamples is asked for
        // no extra samples.
        const PictureSize size = c.padTo.value_or(PictureSize{map.width(), map.height()});
        const std::vector<uint16_t> samples =
            PadSamples(want.picture.samples, map.width(), map.height(), size);

        HeightmapExportOptions o;
        o.layer = c.layer;
        o.format = c.format;
        o.range = range;
        o.layout = c.layout;
        o.padTo = c.padTo;
        // The callback below ignores the file name and appends what it gets to one string, so the
        // picture has to be the only file saved.
        o.sidecar = false;
        std::string file;
        const HeightmapExportResult r =
            ExportHeightmap(map, "h.png", o, [&](const std::string&, const TextPieces& pieces) {
                // The exporter's function calls this sink for each piece, and true asks for the
                // next one. Its own result is passed back as the result of the save.
                return pieces([&](std::string_view piece) {
                    file.append(piece);
                    return true;
                });
            });
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.clamped, want.clamped);
        if (c.layer == MapLayer::Height) {
            // The south row, y = 7, has 300 far cells. The multiples of 97 from 97 to 1164 are 12
            // rows, each with 60 values of x divisible by 5 from -150 to 145. That makes 1020,
            // with or without padding rows that repeat the south row.
            EXPECT_EQ(r.clamped, 300 + 12 * 60);
        }
        const PngDecodeResult back = DecodeGrayPng(file, int64_t(1) << 30);
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(back.picture.width, size.width);
        EXPECT_EQ(back.picture.height, size.height);
        // The depth is compared as well, since samples alone would not show an 8-bit picture
        // stored in a 16-bit file.
        EXPECT_EQ(back.picture.bitDepth, bits);
        EXPECT_TRUE(back.picture.samples == samples);
    }
}

// The raw16 file as the export made it from the whole picture, mirrored, then padded, then
// turned to the byte order; `clamped` gets the count of heights outside the range.
std::string WholePictureRaw16(const CellGrid& map, const HeightmapExportOptions& o,
                              int64_t& clamped) {
    LayerPicture layer = PictureOfLayer(map, MapLayer::Height, o.range, 16);
    // Taken before the padding, so rows and columns that repeat a clamped height do not raise the
    // count.
    clamped = layer.clamped;
    FlipSamples(layer.picture.samples, map.width(), map.height(), o.layout);
    const PictureSize size = o.padTo.value_or(PictureSize{map.width(), map.height()});
    GrayPicture padded;
    padded.width = size.width;
    padded.height = size.height;
    padded.samples = PadSamples(layer.picture.samples, map.width(), map.height(), size);
    return std::string(RawSamplesIn(padded, o.byteOrder));
}

// What a save received: the joined bytes for comparing, and the number of pieces to show that the
// file came in bands.
struct SavedPieces {
    std::string bytes;
    int pieces = 0;
};

// The returned function keeps a reference, so the SavedPieces must outlive it. Each save starts
// from an empty record, so a second one replaces the first.
HeightmapSave SaveInto(SavedPieces& saved) {
    return [&saved](const std::string&, const TextPieces& pieces) {
        saved = {};
        return pieces([&](std::string_view piece) {
            saved.bytes.append(piece);
            ++saved.pieces;
            return true;
        });
    };
}

// raw16 files are made from the map a band of rows at a time: every mirroring, padding, byte
// order and range gives the bytes the whole picture gave, on maps at the corners of the cell
// coordinates and of odd sizes, and with pictures wide enough for padded rows and map rows
// to fall on both sides of a band's end.
TEST(Heightmap, Raw16ExportsAreTheWholePictureMirroredPaddedAndTurnedBandByBand) {
    std::vector<CellGrid> maps;
    // The heights 40000 and -40000 lie outside both ranges below, so the clamped count has
    // something to compare.
    maps.push_back(SmallMap({40000, -40000, 100, 5, -7, 12345}));
    for (const CornerMap& corner : kCornerMaps)
        maps.push_back(CornerPattern(corner.bounds));
    // A single column of 41 rows, at the largest x and the smallest y.
    maps.push_back(CornerPattern({INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN + 40}));
    // Seven columns and 39 rows. It has to stay the last map, as the wide pictures below take it
    // with maps.back().
    maps.push_back(CornerPattern({INT32_MIN, INT32_MIN + 6, INT32_MAX - 38, INT32_MAX}));
    const PictureLayout layouts[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    const HeightRange ranges[] = {HeightRange{}, HeightRange{false, -5000, 900}};
    for (const CellGrid& map : maps) {
        // The sizes depend on the map: no padding, three more columns with one more row, and two
        // more rows at the same width.
        const std::optional<PictureSize> pads[] = {
            std::nullopt, PictureSize{map.width() + 3, map.height() + 1},
            PictureSize{map.width(), map.height() + 2}};
        // Four layouts, three paddings, two byte orders and two ranges make 48 exports for each
        // map, so the trace has to name the whole combination.
        for (const PictureLayout& layout : layouts)
            for (const std::optional<PictureSize>& pad : pads)
                for (const ByteOrder order : {ByteOrder::Little, ByteOrder::Big})
                    for (const HeightRange& range : ranges) {
                        SCOPED_TRACE(std::to_string(map.width()) + " x " +
                                     std::to_string(map.height()) + " at " +
                                     std::to_string(map.minX()) + ", " +
                                     std::to_string(map.minY()) + " flip " +
                                     std::to_string(layout.flipX) +
                                     std::to_string(layout.flipY) + " pad " +
                                     (pad ? PictureSizeText(*pad) : "none") + " " +
                                     ByteOrderName(order) + " " + range.text());
                        HeightmapExportOptions o;
                        o.format = HeightmapFormat::Raw16;
                        o.range = range;
                        o.byteOrder = order;
                        o.layout = layout;
                        o.padTo = pad;
                        o.sidecar = false;
                        SavedPieces saved;
                        const HeightmapExportResult r =
                            ExportHeightmap(map, "h.raw", o, SaveInto(saved));
                        ASSERT_TRUE(r.ok) << r.error;
                        int64_t clamped = 0;
                        EXPECT_TRUE(saved.bytes == WholePictureRaw16(map, o, clamped));
                        EXPECT_EQ(r.clamped, clamped);
                    }
    }

    // Rows of about 300 KB: bands of 27 rows, the map's 39 rows and the padding's 21 over two
    // bands each.
    const CellGrid& tall = maps.back();
    for (const PictureLayout& layout : layouts) {
        SCOPED_TRACE(std::to_string(layout.flipX) + std::to_string(layout.flipY));
        HeightmapExportOptions o;
        o.format = HeightmapFormat::Raw16;
        // The flags pick the range and the byte order here, so four exports of these large
        // pictures cover both ranges and both orders instead of every combination.
        o.range = ranges[layout.flipX];
        o.byteOrder = layout.flipY ? ByteOrder::Big : ByteOrder::Little;
        o.layout = layout;
        o.padTo = PictureSize{150001, 60};
        o.sidecar = false;
        SavedPieces saved;
        const HeightmapExportResult r = ExportHeightmap(tall, "h.raw", o, SaveInto(saved));
        ASSERT_TRUE(r.ok) << r.error;
        // The 60 rows fall into bands of 27, 27 and 6, so a file handed over in one piece would
        // fail here.
        EXPECT_GE(saved.pieces, 3);
        int64_t clamped = 0;
        EXPECT_TRUE(saved.bytes == WholePictureRaw16(tall, o, clamped));
        EXPECT_EQ(r.clamped, clamped);
    }
}

// A stop asked between two bands ends the export as cancelled, whatever was written before.
TEST(Heightmap, Raw16ExportsStopBetweenBandsWhenProgressSaysSo) {
    // The same map and padding as the wide pictures above, so there are several bands and
    // therefore places to stop between them.
    const CellGrid map = CornerPattern({INT32_MIN, INT32_MIN + 6, INT32_MAX - 38, INT32_MAX});
    HeightmapExportOptions o;
    o.format = HeightmapFormat::Raw16;
    o.padTo = PictureSize{150001, 60};
    o.sidecar = false;
    // With 0.0 the first report above zero stops the export; with 0.5 it runs on until more than
    // half is reported.
    for (const double stopAt : {0.0, 0.5}) {
        SavedPieces saved;
        double last = -1;
        const HeightmapExportResult r =
            ExportHeightmap(map, "h.raw", o, SaveInto(saved), [&](double done) {
                // Progress may repeat a value but not fall back. Starting from -1 lets a first
                // report of 0 pass.
                EXPECT_GE(done, last);
                last = done;
                return done <= stopAt;
            });
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.cancelled);
        // The save callback also ends early when the export is stopped, so the result must tell a
        // cancelled export from a failed save.
        EXPECT_FALSE(r.saveFailed);
        // The whole file would be 150001 x 60 samples of two bytes, 18000120 bytes; a stopped
        // export has handed over less.
        EXPECT_LT(saved.bytes.size(), size_t(150001) * 60 * 2);
    }
}

TEST(Heightmap, EightBitSamplesAreTheSixteenBitOnesScaled) {
    // The 16-bit samples are 0, 65535, 32768, 128 and 129. Divided by 257 and rounded they give 0,
    // 255, 128, 0 and 1: 128 / 257 is just under a half and 129 / 257 just over it.
    const CellGrid map = SmallMap({-32768, 32767, 0, -32768 + 128, -32768 + 129});
    const GrayPicture p = PictureOfLayer(map, MapLayer::Height, HeightRange{}, 8).picture;
    EXPECT_EQ(p.bitDepth, 8);
    EXPECT_EQ(std::vector<uint16_t>(p.samples.begin(), p.samples.begin() + 5),
              (std::vector<uint16_t>{0, 255, 128, 0, 1}));
    // and an 8-bit picture reads back as whole multiples of 257 over the range
    MapPictures pictures{&p};
    const MapFromPicturesResult back = MapFromPictures(pictures, HeightRange{}, 1, 12);
    ASSERT_TRUE(back.map);
    EXPECT_EQ(back.map->at(1, 12).height, -32768);
    EXPECT_EQ(back.map->at(0, 12).height, 32767);
    // Eight bits do not bring back every height: 0 became sample 128, and 128 * 257 - 32768 is
    // 128. Only the two ends of the range return exactly.
    EXPECT_EQ(back.map->at(-1, 12).height, 128 * 257 - 32768);
}

TEST(Heightmap, LayersAsPictures) {
    const CellGrid map = SmallMap({0});
    const Cell& nw = map.at(1, 12);
    const Cell& hole = map.at(-2, 12); // the fourth sample of the first row
    ASSERT_TRUE(hole.hole);
    EXPECT_EQ(PictureOfLayer(map, MapLayer::Texture, {}, 8).picture.samples[0], nw.texture);
    EXPECT_EQ(PictureOfLayer(map, MapLayer::Rotation, {}, 8).picture.samples[3], hole.rotation);
    // A hole is written as 255 and any other cell as 0, so the layer shows as white on black.
    EXPECT_EQ(PictureOfLayer(map, MapLayer::Hole, {}, 8).picture.samples[3], 255);
    EXPECT_EQ(PictureOfLayer(map, MapLayer::Hole, {}, 8).picture.samples[0], 0);
}

TEST(Heightmap, RangeTexts) {
    struct Case {
        const char* text;
        std::optional<HeightRange> range;
    } cases[] = {
        {"offset", HeightRange{}},
        {"-5:5", HeightRange{false, -5, 5}},
        {"-2147483648:2147483647", HeightRange{false, INT32_MIN, INT32_MAX}},
        {"-10:-5", HeightRange{false, -10, -5}},
        {"5:5", std::nullopt},
        {"6:5", std::nullopt},
        {"auto", std::nullopt},
        {"a:b", std::nullopt},
        {"-5", std::nullopt},
        {"1:2:3", std::nullopt},
        {":5", std::nullopt},
        {"", std::nullopt},
    };
    // A range needs two whole numbers around one colon, the first below the second, so 5:5 is
    // refused. The word auto is no range by itself, as it depends on a map's heights.
    for (const Case& c : cases) {
        EXPECT_EQ(ParseHeightRange(c.text), c.range) << c.text;
        // An accepted text must come back unchanged from text(), so a range written out can be
        // parsed again.
        if (c.range) {
            EXPECT_EQ(c.range->text(), c.text);
        }
    }
    EXPECT_EQ(RangeOfHeights(SmallMap({-4, 9})), (HeightRange{false, -4, 9}));
    // The upper end is raised by one for a flat map, because a range with equal ends would have no
    // width to spread the samples over.
    EXPECT_EQ(RangeOfHeights(SmallMap({7})), (HeightRange{false, 7, 8})); // a flat map
}

TEST(Heightmap, PicturesAnElevdumpCannotHoldAreRefused) {
    // The pictures are 3 x 2, so sample 2 is column 2 of row 0 and sample 4 is column 1 of row 1,
    // the places the messages name.
    GrayPicture heights{3, 2, 16, std::vector<uint16_t>(6, 32768)};
    GrayPicture small{2, 2, 8, std::vector<uint16_t>(4, 0)};
    GrayPicture texture64{3, 2, 8, {0, 0, 64, 0, 0, 0}};
    GrayPicture rotation4{3, 2, 8, {0, 0, 0, 0, 4, 0}};
    GrayPicture texture62{3, 2, 8, {62, 0, 0, 0, 0, 62}};
    GrayPicture rotation3{3, 2, 8, {3, 0, 0, 0, 0, 3}};
    // Texture 62 with rotation 3 stands at samples 0 and 5. This picture makes the first of them a
    // hole, which is allowed, so the message names the second, at column 2, row 1.
    GrayPicture holeFirst{3, 2, 8, {255, 0, 0, 0, 0, 0}};
    struct Case {
        const char* name;
        MapPictures pictures;
        MapLayer bad;
        const char* error;
    } cases[] = {
        {"texture of another size", {&heights, &small}, MapLayer::Texture,
         "the texture picture is 2 x 2, the heights 3 x 2"},
        {"hole of another size", {&heights, nullptr, nullptr, &small}, MapLayer::Hole,
         "the hole picture is 2 x 2, the heights 3 x 2"},
        {"texture above 63", {&heights, &texture64}, MapLayer::Texture,
         "the texture 64 at column 2, row 0 is above 63, which an elevdump cannot hold"},
        {"rotation above 3", {&heights, nullptr, &rotation4}, MapLayer::Rotation,
         "the rotation 4 at column 1, row 1 is above 3, which an elevdump cannot hold"},
        {"texture 62 with rotation 3", {&heights, &texture62, &rotation3, &holeFirst},
         MapLayer::Texture,
         "the cell at column 2, row 1 has texture 62 and rotation 3, which an elevdump reads "
         "as a hole"},
    };
    for (const Case& c : cases) {
        const MapFromPicturesResult r = MapFromPictures(c.pictures, HeightRange{}, 0, 0);
        // A refusal gives no map at all, and badLayer tells which of the pictures is to blame.
        EXPECT_FALSE(r.map) << c.name;
        EXPECT_EQ(r.badLayer, c.bad) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
    }
    // Wide enough but only one row high, so one short side is enough for a refusal.
    const GrayPicture line{5, 1, 16, std::vector<uint16_t>(5, 0)};
    EXPECT_EQ(MapFromPictures(MapPictures{&line}, HeightRange{}, 0, 0).error,
              "a map needs at least 2 x 2 cells");
    // Two rows starting at INT32_MIN would put the southern one below the smallest coordinate.
    EXPECT_EQ(MapFromPictures(MapPictures{&heights}, HeightRange{}, 0, INT32_MIN).error,
              "the map would reach beyond the cell coordinates an elevdump can hold");
}

TEST(Heightmap, RawSamplesAreLittleEndianAndNothingElse) {
    const std::vector<uint16_t> samples = {0x0102, 0xA0B0, 0, 65535};
    GrayPicture p{2, 2, 16, samples};
    const std::string raw(RawSamples(p));
    // The length is given because the bytes include zeros, at which a plain C string would end.
    // 0x0102 is stored as 02 01, the low byte first.
    EXPECT_EQ(raw, std::string("\x02\x01\xB0\xA0\x00\x00\xFF\xFF", 8));
    // Raw bytes carry no size, so width and height have to be passed in again.
    const GrayPicture back = PictureFromRaw(raw, 2, 2);
    EXPECT_EQ(back.samples, samples);
    EXPECT_EQ(back.bitDepth, 16);
}

TEST(PngImage, GrayPicturesRoundTripAtBothDepths) {
    for (const int depth : {8, 16}) {
        GrayPicture p{7, 3, depth, {}};
        // The largest samples are 20 * 3121 = 62420 and 20 * 12 = 240, which fit their depths, so
        // the conversion cuts nothing off.
        for (int i = 0; i < 21; ++i)
            p.samples.push_back(uint16_t(depth == 16 ? i * 3121 : i * 12));
        const PngEncodeResult png = EncodeGrayPng(p);
        ASSERT_TRUE(png.ok) << png.error;
        const PngDecodeResult back = DecodeGrayPng(png.bytes, 1000);
        ASSERT_TRUE(back.ok) << back.error;
        EXPECT_EQ(back.picture.width, 7);
        EXPECT_EQ(back.picture.height, 3);
        EXPECT_EQ(back.picture.bitDepth, depth);
        EXPECT_EQ(back.picture.samples, p.samples);
    }
}

TEST(PngImage, FilesThatAreNoGrayPictureAreRefused) {
    // Each pixel has equal red, green and blue bytes under a full alpha byte, and that shared byte
    // is the expected sample.
    const uint32_t grays[4] = {0xFF000000, 0xFF808080, 0xFFFFFFFF, 0xFF101010};
    const PngDecodeResult gray = DecodeGrayPng(EncodeRgbPng(grays, 2, 2, 2).bytes, 1000);
    ASSERT_TRUE(gray.ok) << gray.error; // a colour file whose pixels are all gray
    EXPECT_EQ(gray.picture.samples, (std::vector<uint16_t>{0, 128, 255, 16}));

    // Differs from the grays in the third pixel only, which is pure red; one coloured pixel is
    // enough for a refusal.
    const uint32_t colours[4] = {0xFF000000, 0xFF808080, 0xFFFF0000, 0xFF101010};
    const std::string colourPng = EncodeRgbPng(colours, 2, 2, 2).bytes;
    // 4 x 4 is 16 pixels, one more than the limit of 15 in the last case. Its first half also
    // serves as the file that was cut short.
    const std::string grayPng = EncodeGrayPng(GrayPicture{4, 4, 16, std::vector<uint16_t>(16)}).bytes;
    struct Case {
        const char* name;
        std::string bytes;
        int64_t maxPixels;
        const char* error;
    } cases[] = {
        {"colours", colourPng, 1000, "the picture has colours; a grayscale picture is needed"},
        {"not a PNG", "elevdump version 1\r\n", 1000, "not a PNG file"},
        {"empty", "", 1000, "not a PNG file"},
        {"cut short", grayPng.substr(0, grayPng.size() / 2), 1000,
         "the file ends before the picture does"},
        {"too large", grayPng, 15, "the picture of 4 x 4 pixels is larger than a map may be"},
    };
    for (const Case& c : cases) {
        const PngDecodeResult r = DecodeGrayPng(c.bytes, c.maxPixels);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        // The file that was cut short must not leave the rows decoded so far in the result.
        EXPECT_TRUE(r.picture.samples.empty()) << c.name;
    }
}

// The float formats give back every height of a map taller than a few of their strips, whose
// rows are made on the core's threads band by band as the writer asks for them.
TEST(Heightmap, FloatExportsMadeInBandsReadBackAsTheMap) {
    // 600 x 700 cells, with the origin inside, so negative and positive coordinates both occur.
    const CellGrid map = PatternedGrid(GridBounds{-300, 299, -350, 349}, 7);
    const testing::TempFolder folder("float-exports");
    const std::pair<HeightmapFormat, const char*> formats[] = {
        {HeightmapFormat::Raw32, "h.r32"},
        {HeightmapFormat::GeoTiff, "h.tif"},
        {HeightmapFormat::Exr, "h.exr"}};
    for (const auto& [format, name] : formats) {
        SCOPED_TRACE(name);
        HeightmapExportOptions o;
        o.format = format;
        const std::string path = folder.file(name);
        // Saved to disk this time, because the import takes a path and not bytes.
        const HeightmapExportResult written =
            ExportHeightmap(map, path, o, [](const std::string& to, const TextPieces& pieces) {
                return SaveTextFileFrom(to, pieces).ok;
            });
        ASSERT_TRUE(written.ok) << written.error;
        HeightmapImportRequest request;
        request.heights = path;
        request.west = map.maxX(); // the pictures start at the map's west edge, its MaxX
        request.north = map.maxY();
        // Raw32 is bare samples, so the import has to be told the size; the other two formats are
        // read without it.
        if (format == HeightmapFormat::Raw32)
            request.size = PictureSize{map.width(), map.height()};
        const HeightmapImportOutcome read = ImportHeightmap(request);
        ASSERT_TRUE(read.map) << read.error;
        // Sizes are asserted before the cells are compared, as the loops below would otherwise ask
        // for cells outside the imported map.
        ASSERT_EQ(read.map->width(), map.width());
        ASSERT_EQ(read.map->height(), map.height());
        // Differences are counted and checked once, so a broken format gives one failure and not
        // up to 420000.
        int32_t wrong = 0;
        // Cells are matched by their distance from each map's own smallest x and y, so this
        // compares the heights and not where the import placed the map.
        for (int32_t y = map.minY(); y <= map.maxY(); ++y)
            for (int32_t x = map.minX(); x <= map.maxX(); ++x)
                wrong += read.map->at(x - map.minX() + read.map->minX(),
                                      y - map.minY() + read.map->minY())
                             .height != map.at(x, y).height;
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace elev
