// The grayscale PNG reader: samples at their stored values at every bit depth, transparency
// refused unless every pixel is opaque, the header read before the pixels, and pictures whose
// header promises more than their data holds.

#include "formats/png_reader.h"
#include "support/address_space_cap.h"
#include "support/png_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace elev {
namespace {

constexpr int64_t kManyPixels = int64_t(1) << 28;

// Hands out its bytes a few at a time, as a pipe may, and counts them.
class TricklingInput final : public PngInput {
  public:
    explicit TricklingInput(std::string bytes) : bytes_(std::move(bytes)) {}
    ptrdiff_t read(char* out, size_t n) override {
        n = std::min({n, size_t(3), bytes_.size() - at_});
        std::copy_n(bytes_.data() + at_, n, out);
        at_ += n;
        return ptrdiff_t(n);
    }
    std::string error() const override { return {}; }
    size_t taken() const { return at_; }

  private:
    std::string bytes_;
    size_t at_ = 0;
};

// A gray picture of one bit depth whose samples count up from 0 and wrap at its top value.
PngFixture CountingGray(int bitDepth, int width, int height) {
    PngFixture f{width, height, bitDepth, 0};
    const uint32_t top = (1u << bitDepth) - 1;
    for (int i = 0; i < width * height; ++i)
        f.samples.push_back(uint16_t(uint32_t(i) * 7 % (top + 1)));
    return f;
}

TEST(PngReader, SamplesKeepTheirStoredValuesAtEveryBitDepth) {
    for (int depth : {1, 2, 4, 8, 16}) {
        const PngFixture f = CountingGray(depth, 5, 3);
        const PngDecodeResult r = DecodeGrayPng(MakePng(f), kManyPixels);
        ASSERT_TRUE(r.ok) << depth << ": " << r.error;
        EXPECT_EQ(r.picture.bitDepth, depth);
        EXPECT_EQ(r.picture.width, 5);
        EXPECT_EQ(r.picture.height, 3);
        EXPECT_EQ(r.picture.samples, f.samples) << depth << "-bit";
    }
    // A palette of grays gives its grays, whatever the index width.
    PngFixture palette{3, 1,         2,
                       3, {0, 1, 2}, {{{9, 9, 9, 255}}, {{0, 0, 0, 255}}, {{3, 3, 3, 255}}}};
    const PngDecodeResult p = DecodeGrayPng(MakePng(palette), kManyPixels);
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.picture.samples, (std::vector<uint16_t>{9, 0, 3}));
    EXPECT_EQ(p.picture.bitDepth, 8);
}

TEST(PngReader, TransparencyIsRefusedUnlessEveryPixelIsOpaque) {
    struct Case {
        const char* name;
        PngFixture picture;
        bool taken;
        std::vector<uint16_t> samples;
    } cases[] = {
        {"opaque gray and alpha", {2, 1, 8, 4, {10, 255, 20, 255}}, true, {10, 20}},
        {"gray and alpha, one pixel clear", {2, 1, 8, 4, {10, 255, 20, 0}}, false, {}},
        {"16-bit gray and alpha, one pixel almost opaque",
         {2, 1, 16, 4, {10, 65535, 20, 65534}},
         false,
         {}},
        {"opaque RGBA", {2, 1, 8, 6, {5, 5, 5, 255, 7, 7, 7, 255}}, true, {5, 7}},
        {"RGBA half covered", {2, 1, 8, 6, {5, 5, 5, 128, 7, 7, 7, 255}}, false, {}},
        {"gray with a transparent colour its pixels have",
         {2, 1, 8, 0, {10, 20}, {}, {20}},
         false,
         {}},
        {"gray with a transparent colour no pixel has",
         {2, 1, 8, 0, {10, 20}, {}, {30}},
         true,
         {10, 20}},
        {"2-bit gray with a transparent colour", {3, 1, 2, 0, {0, 3, 1}, {}, {3}}, false, {}},
        {"RGB with a transparent colour",
         {2, 1, 8, 2, {4, 4, 4, 6, 6, 6}, {}, {6, 6, 6}},
         false,
         {}},
        {"palette whose used entry is clear",
         {2, 1, 8, 3, {0, 1}, {{{1, 1, 1, 255}}, {{2, 2, 2, 0}}}},
         false,
         {}},
        {"palette whose clear entry is unused",
         {2, 1, 8, 3, {0, 0}, {{{1, 1, 1, 255}}, {{2, 2, 2, 0}}}},
         true,
         {1, 1}},
    };
    for (const Case& c : cases) {
        const PngDecodeResult r = DecodeGrayPng(MakePng(c.picture), kManyPixels);
        EXPECT_EQ(r.ok, c.taken) << c.name << ": " << r.error;
        if (c.taken) {
            EXPECT_EQ(r.picture.samples, c.samples) << c.name;
        } else {
            EXPECT_NE(r.error.find("is not opaque"), std::string::npos)
                << c.name << ": " << r.error;
            EXPECT_TRUE(r.picture.samples.empty()) << c.name;
        }
    }
    const PngDecodeResult named =
        DecodeGrayPng(MakePng({3, 2, 8, 4, {1, 255, 2, 255, 3, 255, 4, 255, 5, 255, 6, 9}}), 100);
    EXPECT_EQ(named.error,
              "the pixel at column 2, row 1 is not opaque; only pictures without transparency are "
              "read");
}

TEST(PngReader, TheHeaderComesBeforeThePixelsAndAnyInputWillDo) {
    const std::string png = MakePng(CountingGray(16, 40, 30));
    TricklingInput input(WithHeaderSize(png, 16384, 16384));
    GrayPngReader reader(input);
    ASSERT_TRUE(reader.readHeader(kManyPixels)) << reader.error();
    EXPECT_EQ(reader.width(), 16384);
    EXPECT_EQ(reader.height(), 16384);
    EXPECT_LT(input.taken(), size_t(64)); // the signature, the header and the next chunk's start

    TricklingInput whole(png);
    GrayPngReader again(whole);
    ASSERT_TRUE(again.readHeader(kManyPixels));
    const PngDecodeResult r = again.decode();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.picture.samples, CountingGray(16, 40, 30).samples);

    TricklingInput large(png);
    GrayPngReader refused(large);
    EXPECT_FALSE(refused.readHeader(40 * 30 - 1));
    EXPECT_EQ(refused.error(), "the picture of 40 x 30 pixels is larger than a map may be");
}

// A 16384 x 16384 16-bit header over the data of a few rows: the picture costs what its data
// holds, not the 512 MiB its header promises.
TEST(PngReader, AHeaderThatPromisesMoreThanTheDataCostsOnlyTheData) {
    if (kAddressSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process on a failed allocation";
    const std::string liar = WithHeaderSize(MakePng(CountingGray(16, 16384, 4)), 16384, 16384);
    PngDecodeResult r;
    {
        const AddressSpaceCap cap(uint64_t(128) << 20);
        r = DecodeGrayPng(liar, kManyPixels);
    }
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error, "not enough free memory for the picture");
    EXPECT_FALSE(r.error.empty());

    // A text chunk whose length says 1.8 GB in a file of a few hundred bytes.
    const std::string small = MakePng(CountingGray(8, 4, 4));
    const std::string longText =
        WithChunkAfterHeader(small, "tEXt", "comment" + std::string(200, 'x'), 1869573925);
    {
        const AddressSpaceCap cap(uint64_t(128) << 20);
        r = DecodeGrayPng(longText, kManyPixels);
    }
    EXPECT_EQ(r.error, "the file ends before the picture does");
}

// From a pipe the size left is unknown: room grows with the rows, and running out of it is
// a refusal, not an escaping exception.
TEST(PngReader, RoomThatRunsOutWhileRowsArriveIsARefusal) {
    if (kAddressSanitizer || kThreadSanitizer)
        GTEST_SKIP() << "the sanitizer's allocator ends the process on a failed allocation";
    PngFixture flat(4096, 4096, 16, 0);
    flat.samples.assign(size_t(4096) * 4096, 1234);
    TricklingInput input(MakePng(flat));
    flat.samples = {};
    GrayPngReader reader(input);
    ASSERT_TRUE(reader.readHeader(kManyPixels)) << reader.error();
    PngDecodeResult r;
    {
        const AddressSpaceCap cap(uint64_t(20) << 20);
        r = reader.decode();
    }
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "not enough free memory for the picture");
    EXPECT_TRUE(r.picture.samples.empty());
}

TEST(PngReader, ChunksOtherThanThePicturesOwnArePassedOver) {
    const std::string small = MakePng(CountingGray(8, 4, 4));
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "prIV"}) {
        const std::string big(std::size_t(3) << 20, 'q');
        const PngDecodeResult r = DecodeGrayPng(
            WithChunkAfterHeader(small, type, big, uint32_t(big.size())), kManyPixels);
        ASSERT_TRUE(r.ok) << type << ": " << r.error;
        EXPECT_EQ(r.picture.samples, CountingGray(8, 4, 4).samples) << type;
    }
}

} // namespace
} // namespace elev
