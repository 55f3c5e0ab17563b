#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace elev {

// PNG files in memory, read through libpng. Rows run from the top of the picture down, and each
// row from its left edge to its right.

// A grayscale picture of 8-bit or 16-bit samples; 8-bit samples are kept in 0..255.
struct GrayPicture {
    int32_t width = 0;
    int32_t height = 0;
    int bitDepth = 16; // 8 or 16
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

// Reads a PNG whose pixels are all gray: a grayscale file of any bit depth (with or without
// alpha, which is dropped), or a colour or palette file whose every pixel has equal red,
// green and blue. Samples of 1, 2 and 4 bits are widened to 8. Pictures of more than
// maxPixels pixels are refused before they are decoded.
PngDecodeResult DecodeGrayPng(std::string_view bytes, int64_t maxPixels);

} // namespace elev
