/*
 * Writes pictures as PNG bytes in a string through libpng, and edits finished bytes without it.
 * MakePng hands libpng the header, then palette and transparency, then the rows packed to the bit
 * depth; a callback appends the output to the string. The two editing functions count on the
 * header chunk standing right after the signature, and work out the checksum of the chunk they
 * write with zlib.
 */
#include "support/png_fixture.h"

#include <csetjmp>
#include <png.h>
#include <stdexcept>
#include <zlib.h>

namespace elev {

namespace {

int ChannelsOf(int colourType) {
    switch (colourType) {
    case PNG_COLOR_TYPE_RGB:
        return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        return 4;
    default:
        return 1;
    }
}

void Append(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), length);
}

void NoFlush(png_structp) {}

uint32_t BigEndian(const char* p) {
    return uint32_t(uint8_t(p[0])) << 24 | uint32_t(uint8_t(p[1])) << 16 |
           uint32_t(uint8_t(p[2])) << 8 | uint8_t(p[3]);
}

void PutBigEndian(char* p, uint32_t v) {
    p[0] = char(v >> 24);
    p[1] = char(v >> 16);
    p[2] = char(v >> 8);
    p[3] = char(v);
}

} // namespace

std::string MakePng(const PngFixture& f) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here; the structures are then freed and the failure
    // goes on as a C++ exception.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("the test picture could not be made");
    }
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, png_uint_32(f.width), png_uint_32(f.height), f.bitDepth, f.colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    std::vector<png_color> colours;
    std::vector<png_byte> alphas;
    // PNG keeps a palette's colours in PLTE and its alphas in tRNS, so each entry is split; tRNS
    // goes out even when every alpha is 255.
    for (const auto& c : f.palette) {
        colours.push_back(png_color{c[0], c[1], c[2]});
        alphas.push_back(c[3]);
    }
    if (!colours.empty())
        png_set_PLTE(png, info, colours.data(), int(colours.size()));
    png_color_16 key{};
    if (!alphas.empty())
        png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    else if (!f.transparentColour.empty()) {
        if (f.transparentColour.size() == 1)
            key.gray = f.transparentColour[0];
        else {
            key.red = f.transparentColour[0];
            key.green = f.transparentColour[1];
            key.blue = f.transparentColour[2];
        }
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const int channels = ChannelsOf(f.colourType);
    const size_t perRow = size_t(f.width) * size_t(channels);
    // Rounded up to whole bytes: three gray pixels at 4 bits are 12 bits and take 2 bytes.
    std::vector<png_byte> row((perRow * size_t(f.bitDepth) + 7) / 8);
    for (int y = 0; y < f.height; ++y) {
        std::fill(row.begin(), row.end(), png_byte(0));
        const uint16_t* s = f.samples.data() + size_t(y) * perRow;
        for (size_t i = 0; i < perRow; ++i) {
            if (f.bitDepth == 16) {
                row[2 * i] = png_byte(s[i] >> 8);
                row[2 * i + 1] = png_byte(s[i]);
            } else if (f.bitDepth == 8) {
                row[i] = png_byte(s[i]);
            } else {
                const size_t bit = i * size_t(f.bitDepth);
                // Samples below 8 bits fill a byte from its high end: at depth 2, sample 5 starts
                // at bit 10, so it goes into byte 1 shifted left by 4. The OR needs the row zeroed
                // first.
                row[bit / 8] |= png_byte(s[i] << (8 - f.bitDepth - int(bit % 8)));
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string WithHeaderSize(std::string png, uint32_t width, uint32_t height) {
    // Signature (8), then the IHDR chunk: length (4), type (4), width, height, ..., CRC.
    if (png.size() < 33 || BigEndian(png.data() + 8) != 13)
        throw std::runtime_error("no header to change");
    PutBigEndian(png.data() + 16, width);
    PutBigEndian(png.data() + 20, height);
    // A chunk's checksum covers its type and data but not its length: 17 bytes from offset 12,
    // ending at 29, where the checksum itself stands.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 4 + 13);
    PutBigEndian(png.data() + 29, uint32_t(crc));
    return png;
}

std::string WithChunkAfterHeader(const std::string& png, const std::string& type,
                                 const std::string& data, uint32_t length) {
    const size_t afterHeader = 8 + 4 + 4 + 13 + 4;
    std::string chunk(8, '\0');
    PutBigEndian(chunk.data(), length);
    chunk.replace(4, 4, type);
    chunk += data;
    std::string crc(4, '\0');
    // Taken over the type and the data really given, whatever length says, so it fits the chunk
    // when length equals the data's size.
    PutBigEndian(crc.data(), uint32_t(crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4),
                                            uInt(chunk.size() - 4))));
    return png.substr(0, afterHeader) + chunk + crc + png.substr(afterHeader);
}

} // namespace elev
