#include "formats/png_image.h"
#include "formats/png_row_filter.h"
#include "formats/png_writer.h"
#include "model/work_threads.h"

#include <gtest/gtest.h>
#include <png.h>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>
#include <zlib.h>

namespace elev {
namespace {

struct Decoded {
    bool ok = false;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bytes; // as the file's rows hold them, 16-bit samples high byte first
    std::string error;
};

// libpng's own reading, without changing anything of the samples.
Decoded DecodeWithLibpng(const std::string& file, bool rgb, bool sixteen) {
    Decoded d;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        d.error = image.message;
        return d;
    }
    // The simplified reader gives 16-bit samples in the machine's order, linear; 8 bits as
    // they are.
    image.format = (rgb ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY) | (sixteen ? PNG_FORMAT_FLAG_LINEAR : 0);
    std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        d.error = image.message;
        return d;
    }
    d.ok = true;
    d.width = int32_t(image.width);
    d.height = int32_t(image.height);
    if (sixteen) {
        const auto* s = reinterpret_cast<const uint16_t*>(buffer.data());
        for (size_t i = 0; i < buffer.size() / 2; ++i) {
            d.bytes.push_back(uint8_t(s[i] >> 8));
            d.bytes.push_back(uint8_t(s[i]));
        }
    } else {
        d.bytes = std::move(buffer);
    }
    return d;
}

uint32_t Scramble(uint32_t s) {
    s *= 2654435761u;
    s ^= s >> 15;
    s *= 2246822519u;
    return s ^ (s >> 13);
}

// Samples with smooth stretches, flat stretches and noise, so that every filter wins rows.
GrayPicture PatternedGray(int32_t width, int32_t height, int depth) {
    GrayPicture p{width, height, depth, {}};
    const uint32_t top = depth == 16 ? 65535 : 255;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint32_t v;
            switch ((x / 17 + y / 13) % 4) {
            case 0: v = uint32_t(x) * 37u + uint32_t(y) * 11u; break;
            case 1: v = 1000; break;
            case 2: v = Scramble(uint32_t(x) * 7919u + uint32_t(y) * 104729u); break;
            default: v = uint32_t(x ^ y) * 301u; break;
            }
            p.samples.push_back(uint16_t(v % (top + 1)));
        }
    return p;
}

std::vector<uint32_t> PatternedRgb(int32_t width, int32_t height) {
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t v = (x / 8 + y / 8) % 3 == 0 ? Scramble(uint32_t(x) + uint32_t(y) * 65537u)
                                                         : uint32_t(x) * 0x010203u + uint32_t(y) * 0x030201u;
            pixels.push_back(0xFF000000u | (v & 0xFFFFFFu));
        }
    return pixels;
}

std::vector<uint8_t> RowBytes(const GrayPicture& p) {
    std::vector<uint8_t> bytes;
    for (uint16_t s : p.samples) {
        if (p.bitDepth == 16)
            bytes.push_back(uint8_t(s >> 8));
        bytes.push_back(uint8_t(s));
    }
    return bytes;
}

std::vector<uint8_t> RowBytes(const std::vector<uint32_t>& pixels) {
    std::vector<uint8_t> bytes;
    for (uint32_t p : pixels)
        for (int shift : {16, 8, 0})
            bytes.push_back(uint8_t(p >> shift));
    return bytes;
}

// Sizes from one pixel to pictures of several bands, a very wide picture, a wide one whose
// bands are held to their least number of rows and start from part of a row or from two,
// and heights that end a band exactly or one row into the next.
struct Shape {
    int32_t width;
    int32_t height;
};
// Rows of 700 16-bit samples: a band holds kBandRows of them.
constexpr int32_t kBandRows = int32_t(kPngBandBytes / (700 * 2 + 1));
const Shape kShapes[] = {{1, 1},         {1, 700},           {700, 1},
                         {5, 3},         {333, 1575},        {4096, 3},
                         {700, kBandRows}, {700, kBandRows + 1}, {700, 2 * kBandRows + 1},
                         {600000, 2},    {20000, int32_t(2 * kPngMinBandRows + 5)}};

// Each row gets the filter of smallest sum of its bytes taken as signed numbers, the earlier
// on a tie, and its bytes filtered so; checked against the filters written out plainly, on
// rows of every length around the 16 bytes done at once and pixels of 1 to 6 bytes. Without
// the choice every row comes back as it was, after filter byte 0.
TEST(PngRowFilter, EachRowTakesTheFilterOfSmallestSignedSum) {
    const auto paeth = [](int a, int b, int c) {
        const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
        return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
    };
    std::mt19937 random(7);
    for (size_t bpp : {1, 2, 3, 6})
        for (size_t n : {size_t(1), size_t(3), size_t(15), size_t(16), size_t(17), size_t(33),
                         size_t(47), size_t(100), size_t(1000)}) {
            if (n < bpp)
                continue;
            png::RowFilter filter(n, bpp);
            png::RowFilter plain(n, bpp, false); // categorical samples: every row unfiltered
            std::vector<uint8_t> up(n, 0);
            // Rows of noise, of slopes and of runs, so that each filter wins somewhere.
            for (int row = 0; row < 24; ++row) {
                std::vector<uint8_t> cur(n);
                for (size_t i = 0; i < n; ++i)
                    cur[i] = row % 3 == 0   ? uint8_t(random())
                             : row % 3 == 1 ? uint8_t(i * (row + 1) + up[i] / 2)
                                            : uint8_t(up[i] + (i / 5) % 3);
                std::vector<uint8_t> ways[5];
                uint64_t sums[5] = {};
                for (size_t i = 0; i < n; ++i) {
                    const int x = cur[i], a = i >= bpp ? cur[i - bpp] : 0, b = up[i];
                    const int c = i >= bpp ? up[i - bpp] : 0;
                    const int predicted[5] = {0, a, b, (a + b) / 2, paeth(a, b, c)};
                    for (int f = 0; f < 5; ++f) {
                        const uint8_t v = uint8_t(x - predicted[f]);
                        ways[f].push_back(v);
                        sums[f] += v < 128 ? v : 256 - v;
                    }
                }
                int best = 0;
                for (int f = 1; f < 5; ++f)
                    if (sums[f] < sums[best])
                        best = f;
                std::copy(cur.begin(), cur.end(), filter.current());
                const uint8_t* got = filter.Filter();
                ASSERT_EQ(int(got[0]), best) << "row " << row << " of " << n << " bytes, " << bpp;
                ASSERT_TRUE(std::equal(ways[best].begin(), ways[best].end(), got + 1))
                    << "row " << row << " of " << n << " bytes, " << bpp;
                std::copy(cur.begin(), cur.end(), plain.current());
                const uint8_t* unfiltered = plain.Filter();
                ASSERT_EQ(int(unfiltered[0]), 0) << "row " << row << " of " << n << " bytes";
                ASSERT_TRUE(std::equal(cur.begin(), cur.end(), unfiltered + 1))
                    << "row " << row << " of " << n << " bytes, " << bpp;
                up = cur;
            }
        }
}

TEST(PngWriter, GrayPicturesReadBackExactlyOnOneAndOnManyThreads) {
    for (const int depth : {8, 16})
        for (const Shape& s : kShapes) {
            SCOPED_TRACE(std::to_string(depth) + " bits, " + std::to_string(s.width) + " x " +
                         std::to_string(s.height));
            const GrayPicture p = PatternedGray(s.width, s.height, depth);
            const PngEncodeResult one = EncodeGrayPng(p, 1);
            ASSERT_TRUE(one.ok) << one.error;
            const PngEncodeResult many = EncodeGrayPng(p, 7);
            ASSERT_TRUE(many.ok) << many.error;
            EXPECT_EQ(one.bytes, many.bytes); // the same file whatever the threads

            const PngDecodeResult back = DecodeGrayPng(one.bytes, int64_t(1) << 30);
            ASSERT_TRUE(back.ok) << back.error;
            EXPECT_EQ(back.picture.width, s.width);
            EXPECT_EQ(back.picture.height, s.height);
            EXPECT_EQ(back.picture.bitDepth, depth);
            EXPECT_TRUE(back.picture.samples == p.samples);

            const Decoded raw = DecodeWithLibpng(one.bytes, false, depth == 16);
            ASSERT_TRUE(raw.ok) << raw.error;
            EXPECT_TRUE(raw.bytes == RowBytes(p));
        }
}

TEST(PngWriter, RgbPicturesReadBackExactlyWithAnyStride) {
    for (const Shape& s : kShapes) {
        if (int64_t(s.width) * s.height > 2000000)
            continue;
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        const std::vector<uint32_t> pixels = PatternedRgb(s.width, s.height);
        // The same pixels in rows of two spare pixels more.
        std::vector<uint32_t> wide;
        for (int32_t y = 0; y < s.height; ++y) {
            wide.insert(wide.end(), pixels.begin() + ptrdiff_t(y) * s.width,
                        pixels.begin() + ptrdiff_t(y + 1) * s.width);
            wide.insert(wide.end(), {0xFF123456u, 0xFF654321u});
        }
        const PngEncodeResult one = EncodeRgbPng(pixels.data(), s.width, s.height, s.width, 1);
        ASSERT_TRUE(one.ok) << one.error;
        const PngEncodeResult many = EncodeRgbPng(wide.data(), s.width, s.height, s.width + 2, 5);
        ASSERT_TRUE(many.ok) << many.error;
        EXPECT_EQ(one.bytes, many.bytes);
        const Decoded raw = DecodeWithLibpng(one.bytes, true, false);
        ASSERT_TRUE(raw.ok) << raw.error;
        EXPECT_EQ(raw.width, s.width);
        EXPECT_EQ(raw.height, s.height);
        EXPECT_TRUE(raw.bytes == RowBytes(pixels));
    }
}

// A PNG file's chunk types in order (repeats as one), its IDATs joined, and whether every
// chunk's CRC is right.
struct Chunks {
    std::vector<std::string> types;
    std::string stream;
    bool crcsRight = true;
    bool whole = true;
};

Chunks ChunksOf(const std::string& f) {
    Chunks c;
    const auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(f[at])) << 24 | uint32_t(uint8_t(f[at + 1])) << 16 |
               uint32_t(uint8_t(f[at + 2])) << 8 | uint32_t(uint8_t(f[at + 3]));
    };
    for (size_t at = 8; at < f.size();) {
        const uint32_t length = at + 12 <= f.size() ? be32(at) : 0;
        if (at + 12 + length > f.size()) {
            c.whole = false;
            break;
        }
        const std::string type = f.substr(at + 4, 4);
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(f.data() + at + 4), length + 4);
        c.crcsRight = c.crcsRight && be32(at + 8 + length) == uint32_t(crc);
        if (type == "IDAT")
            c.stream += f.substr(at + 8, length);
        if (c.types.empty() || c.types.back() != type)
            c.types.push_back(type);
        at += 12 + length;
    }
    return c;
}

// The rows as stored, each its filter byte and then its filtered bytes; nothing when zlib
// finds the stream broken or of another length.
std::vector<uint8_t> StoredRows(const std::string& stream, size_t rowBytes, int32_t height) {
    std::vector<uint8_t> rows(size_t(height) * (rowBytes + 1) + 1);
    uLongf size = uLongf(rows.size());
    if (uncompress(rows.data(), &size, reinterpret_cast<const Bytef*>(stream.data()),
                   uLong(stream.size())) != Z_OK ||
        size != rows.size() - 1)
        return {};
    rows.pop_back();
    return rows;
}

// The chunks in order, each with a right CRC; the IDATs together one zlib stream, checked by
// zlib itself to its end (the checksum joined from the bands' included).
TEST(PngWriter, TheFileIsOneZlibStreamInCheckedChunks) {
    const GrayPicture p = PatternedGray(900, 1200, 16); // several bands
    const PngEncodeResult png = EncodeGrayPng(p, 3);
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_EQ(png.bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const Chunks c = ChunksOf(png.bytes);
    EXPECT_TRUE(c.whole);
    EXPECT_TRUE(c.crcsRight);
    EXPECT_EQ(c.types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
    EXPECT_FALSE(StoredRows(c.stream, 900 * 2, 1200).empty());
}

// Categorical samples (texture numbers and the like) are stored unfiltered, every row, on one
// thread and on several alike, and read back as they were.
TEST(PngWriter, CategoricalPicturesAreStoredUnfiltered) {
    const int32_t width = 513, height = 1500; // several bands
    std::vector<uint8_t> samples;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            samples.push_back(uint8_t((x / 8 + y / 8) % 3 == 0 ? Scramble(uint32_t(x * 31 + y)) % 64
                                                               : (x / 8 + y / 8) % 60));
    std::string files[2];
    for (int t = 0; t < 2; ++t) {
        const PngEncodeResult png = WritePng(
            {width, height, 8, 1, true},
            [&](int32_t y, uint8_t* row) {
                std::copy_n(samples.begin() + ptrdiff_t(y) * width, width, row);
            },
            t == 0 ? 1 : 4);
        ASSERT_TRUE(png.ok) << png.error;
        files[t] = png.bytes;
    }
    EXPECT_EQ(files[0], files[1]);
    const Decoded d = DecodeWithLibpng(files[0], false, false);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_TRUE(d.bytes == samples);
    const std::vector<uint8_t> rows = StoredRows(ChunksOf(files[0]).stream, width, height);
    ASSERT_FALSE(rows.empty());
    for (int32_t y = 0; y < height; ++y)
        ASSERT_EQ(rows[size_t(y) * (width + 1)], 0) << "row " << y;
}

TEST(PngWriter, PicturesWithoutPixelsAreRefused) {
    for (const Shape& s : {Shape{0, 0}, Shape{0, 5}, Shape{5, 0}, Shape{-1, 3}}) {
        const PngEncodeResult png = WritePng({s.width, s.height, 8, 1}, [](int32_t, uint8_t*) {});
        EXPECT_FALSE(png.ok);
        EXPECT_EQ(png.error, "a picture needs at least one pixel");
        EXPECT_TRUE(png.bytes.empty());
    }
}

TEST(PngWriter, ZeroThreadsMeansTheProgramsLimitOrEveryCore) {
    SetWorkThreads(3);
    EXPECT_EQ(PngWriterThreads(0), 3u);
    EXPECT_EQ(PngWriterThreads(2), 2u);
    SetWorkThreads(0);
    EXPECT_GE(PngWriterThreads(0), 1u);
}

} // namespace
} // namespace elev
