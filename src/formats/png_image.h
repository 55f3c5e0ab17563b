#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace elev {

// PNG files in memory. Rows run from the top of the picture down, and each
// row from its left edge to its right.

// A grayscale picture; samples keep the values of their bit depth (0..255 at 8 bits, 0..3 at
// 2).
struct GrayPicture {
    int32_t width = 0;
    int32_t height = 0;
    int bitDepth = 16; // 1, 2, 4, 8 or 16 as read; 8 or 16 to be written
    std::vector<uint16_t> samples;
};

struct PngEncodeResult {
    bool ok = false;
    std::string bytes;
    std::string error;
};

struct PngDecodeResult {
    bool ok = false;
    GrayPicture picture;
    std::string error; // what is wrong with the file, when !ok
};

// Pictures are written by the parallel writer of png_writer.h, on `threads` threads (0: the
// core's WorkThreads()); the file does not depend on the number of threads.

// A grayscale PNG of the picture's bit depth.
PngEncodeResult EncodeGrayPng(const GrayPicture& picture, unsigned threads = 0);

// An 8-bit RGB PNG of 0xFFRRGGBB pixels; strideInPixels is the distance between rows.
PngEncodeResult EncodeRgbPng(const uint32_t* pixels, int32_t width, int32_t height,
                             ptrdiff_t strideInPixels, unsigned threads = 0);

// Reads a PNG in memory as GrayPngReader (formats/png_reader.h) reads one: pictures of more
// than maxPixels pixels are refused before they are decoded.
PngDecodeResult DecodeGrayPng(std::string_view bytes, int64_t maxPixels);

} // namespace elev
