#pragma once

// PNG files of every kind the reader meets, made with libpng for the tests: any bit depth and
// colour type, palettes, transparency, and headers that promise another size.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace elev {

struct PngFixture {
    PngFixture(int w = 1, int h = 1, int depth = 8, int type = 0, std::vector<uint16_t> s = {},
               std::vector<std::array<uint8_t, 4>> colours = {}, std::vector<uint16_t> key = {})
        : width(w), height(h), bitDepth(depth), colourType(type), samples(std::move(s)),
          palette(std::move(colours)), transparentColour(std::move(key)) {}

    int width = 1, height = 1;
    int bitDepth = 8;
    int colourType = 0; // as in the file: 0 gray, 2 RGB, 3 palette, 4 gray + alpha, 6 RGBA
    // Per pixel, row by row, each pixel's channels in the file's order, at their stored values
    // (palette pictures: the index).
    std::vector<uint16_t> samples;
    std::vector<std::array<uint8_t, 4>> palette; // red, green, blue, alpha
    std::vector<uint16_t> transparentColour;     // the tRNS colour: a gray or red green blue
};

std::string MakePng(const PngFixture& fixture);

// The same bytes with the header's width and height changed (its checksum made good), so
// that the picture promises more (or less) than its data holds.
std::string WithHeaderSize(std::string png, uint32_t width, uint32_t height);

// The same bytes with one more chunk after the header; its length field says `length`, which
// may be more than the data given.
std::string WithChunkAfterHeader(const std::string& png, const std::string& type,
                                 const std::string& data, uint32_t length);

} // namespace elev
