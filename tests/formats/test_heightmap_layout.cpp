/*
 * Checks the conversions between a heightmap picture and its map: mirroring, padding and cropping
 * of samples, the JSON text that describes a picture, the parsing of sizes and byte orders, and
 * heights as floats. Samples are a flat row-by-row vector that carries no width, so each call is
 * told the dimensions. The parsers report refusal through an empty optional, and the JSON parser
 * adds a message whose exact wording is compared here.
 */
#include "formats/heightmap_layout.h"
#include "support/padded_picture.h"

#include <climits>
#include <gtest/gtest.h>

namespace elev {
namespace {

// A 3 x 2 picture: 1 2 3 / 4 5 6.
const std::vector<int> kPicture = {1, 2, 3, 4, 5, 6};

TEST(HeightmapLayout, MirrorPadAndCropUndoEachOther) {
    struct Case {
        // The first flag mirrors columns and the second mirrors rows: {true, false} turns 1 2 3 /
        // 4 5 6 into 3 2 1 / 6 5 4.
        PictureLayout layout;
        std::vector<int> mirrored;
    } cases[] = {{{false, false}, {1, 2, 3, 4, 5, 6}},
                 {{true, false}, {3, 2, 1, 6, 5, 4}},
                 {{false, true}, {4, 5, 6, 1, 2, 3}},
                 {{true, true}, {6, 5, 4, 3, 2, 1}}};
    for (const Case& c : cases) {
        std::vector<int> p = kPicture;
        FlipSamples(p, 3, 2, c.layout);
        EXPECT_EQ(p, c.mirrored);
        std::vector<int> padded = PadSamples(p, 3, 2, PictureSize{5, 3});
        // The last column and row repeat to the right and downwards.
        const std::vector<int> expectPad = {p[0], p[1], p[2], p[2], p[2], p[3], p[4], p[5],
                                            p[5], p[5], p[3], p[4], p[5], p[5], p[5]};
        EXPECT_EQ(padded, expectPad);
        // The 5 is the present row width, needed to find where each row starts; the top left 3 x 2
        // samples stay.
        CropSamples(padded, 5, PictureSize{3, 2});
        // Mirroring again must follow the crop: on the padded 5 x 3 rows it would bring the
        // repeated samples to the front.
        FlipSamples(padded, 3, 2, c.layout);
        EXPECT_EQ(padded, kPicture);
    }
}

TEST(HeightmapLayout, SidecarRoundTripsAndBadTextIsRefusedWithTheReason) {
    HeightmapSidecar s;
    s.format = "raw16";
    s.picture = {1025, 1025};
    s.map = {1000, 768};
    s.range = "-5:70000";
    s.byteOrder = ByteOrder::Big;
    s.layout = {true, false};
    // West and north sit at the two ends of the int32 range, so the round trip covers both limits.
    s.west = -2147483648LL;
    s.north = 2147483647;
    const SidecarParse back = ParseSidecarJson(SidecarJson(s));
    ASSERT_TRUE(back.sidecar) << back.error;
    EXPECT_EQ(*back.sidecar, s);
    // Another program's spacing and order of fields are read as well.
    const SidecarParse other = ParseSidecarJson(
        "{\"north\":1,\"west\":2,\"flipY\":true,\"flipX\":false,\"byteOrder\":\"little\","
        "\"mapHeight\":2,\"mapWidth\":3,\"height\":2,\"width\":3,\"format\":\"raw32\"}");
    ASSERT_TRUE(other.sidecar) << other.error;
    EXPECT_TRUE(other.sidecar->layout.flipY);
    // The text above has no range field, and it is still accepted.
    EXPECT_EQ(other.sidecar->range, "");

    const std::string good = SidecarJson(s);
    // The searched text must match the writer's spacing exactly: if find misses, replace throws
    // out_of_range.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    // Removing the north line leaves a comma before the closing brace, so the parser looks for
    // another field name.
    struct Bad {
        std::string text, error;
    } bad[] = {
        {"[1]", "not a JSON object"},
        {"{\"width\" 3}", "no ':' after \"width\""},
        {with("\"byteOrder\": \"big\"", "\"byteOrder\": \"middle\""),
         "\"byteOrder\" is not little or big"},
        {with("\"width\": 1025", "\"width\": 0"),
         "\"width\" is not a whole number from 1 to 2147483647"},
        {with("\"width\": 1025", "\"width\": \"1025\""), "\"width\" is not a number or boolean"},
        {with("\"flipX\": true", "\"flipX\": 1"), "\"flipX\" is not true or false"},
        {with("\"west\": -2147483648", "\"west\": -2147483649"),
         "\"west\" is not a whole number from -2147483648 to 2147483647"},
        {with("\"mapWidth\": 1000", "\"mapWidth\": 1026"), "the map is larger than the picture"},
        {good + "x", "text after the object"},
        {with("\"north\": 2147483647\n", ""), "a field name is not a plain string"},
    };
    for (const Bad& b : bad) {
        const SidecarParse p = ParseSidecarJson(b.text);
        EXPECT_FALSE(p.sidecar) << b.text;
        EXPECT_EQ(p.error, b.error) << b.text;
    }
}

TEST(HeightmapLayout, SizesAndByteOrders) {
    EXPECT_EQ(ParsePictureSize("1025x513"), (PictureSize{1025, 513}));
    // The last size is one above the int32 limit, and 0x5 has a width of zero.
    for (const char* t : {"", "x", "0x5", "5x", "5x5x", "-1x3", "3 x 3", "2147483648x1"})
        EXPECT_FALSE(ParsePictureSize(t)) << t;
    EXPECT_EQ(ParseByteOrder("big"), ByteOrder::Big);
    EXPECT_FALSE(ParseByteOrder("Big"));
}

} // namespace
} // namespace elev

#include "formats/float_heightmap.h"

namespace elev {
namespace {

// Floats are rounded to hundredths with an exact half going to the even neighbour, as every
// rounding of the editor; beyond the stored range there is no height.
TEST(FloatHeights, RoundToHundredthsHalfToEvenWithinTheStoredRange) {
    // 0.125 is exactly 12.5 hundredths and goes to 12, while 0.375 is 37.5 and goes to 38.
    const std::pair<double, std::optional<int32_t>> cases[] = {
        {0.125, 12},         {0.375, 38},           {-0.125, -12},       {-0.375, -38},
        {327.67f, 32767},    {-0.01f, -1},          {123.45f, 12345},    {0.0, 0},
        {21474836.47, INT32_MAX}, {-21474836.48, INT32_MIN}, {21474836.48, std::nullopt},
        {-21474836.49, std::nullopt}, {1e300, std::nullopt},
    };
    for (const auto& [value, height] : cases)
        EXPECT_EQ(HeightOfFloat(value), height) << value;
    // Near 83886.08, 32-bit floats lie 1/128 apart, less than a hundredth, so rounding can still
    // recover these heights.
    for (const int32_t h : {0, 1, -1, 32767, -32768, 8388607, -8388608, 123456})
        EXPECT_EQ(HeightOfFloat(FloatOfHeight(h)), h) << h;
}

} // namespace
} // namespace elev
