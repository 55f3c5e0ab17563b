#pragma once

#include "formats/png_image.h"

#include <cstddef>
#include <cstdint>
#include <functional>

namespace elev {

// The one PNG writer of the editor and the tool. The rows are cut into bands of about
// kPngBandBytes, and of at least kPngMinBandRows rows; each band is filtered (every row with
// the filter that libpng's heuristic would pick, or none for categorical samples) and
// deflated on a thread of its own, in whichever of three ways packs its first rows smallest
// (see png_writer.cpp), ends in a sync flush (the last band in the stream's end), and the
// bands join in order into one ordinary zlib stream, whose checksum is put together from the
// bands' own. Every PNG reader reads the file as any other.
//
// The bands depend on the picture alone, so the file is byte for byte the same whatever the
// number of threads. Each band starts from the last 32 KiB of the rows before it, so that the
// cut costs next to nothing in size.

inline constexpr size_t kPngBandBytes = size_t(1) << 18;
// Bands of wide pictures are longer: each band makes and filters again the rows whose last
// 32 KiB start it, and the row above them, so that a band of few wide rows would spend a
// good part of its time on rows of the band before. The least is the rows of a band of
// 8 KiB rows, an odd number as every band's count of rows of a width of 2^n bytes is: the
// first rows of the bands, whose sample picks the way of compressing, then fall on every
// row of a map's 8 x 8 blocks in turn, not on their first rows alone.
inline constexpr size_t kPngMinBandRows = 31;

// The shape of the picture: 8-bit or 16-bit samples, 1 (gray) or 3 (RGB) channels.
struct PngShape {
    int32_t width = 0;
    int32_t height = 0;
    int bitDepth = 8;
    int channels = 1;
    // The samples are category numbers (textures, rotations, holes), whose differences mean
    // nothing: the rows are left unfiltered, which packs such pictures far smaller, as PNG
    // advises for palette pictures.
    bool categorical = false;
};

// Writes row y of the picture as PNG stores it (samples of 16 bits with the high byte first)
// into `row`, which holds width * channels * bitDepth / 8 bytes. Called from several threads
// at once, for any row in any order, and more than once for some rows.
using PngRowSource = std::function<void(int32_t y, uint8_t* row)>;

// Stores `count` gray samples as a PNG row holds them: one byte each at 8 bits, two with the
// high byte first at 16 bits.
void StoreGraySamples(const uint16_t* samples, size_t count, int bitDepth, uint8_t* row);

// Stores `count` pixels 0xFFRRGGBB as the RGB bytes of a PNG row.
void StoreRgbPixels(const uint32_t* pixels, size_t count, uint8_t* row);

// The number of threads the writer uses when told 0: WorkThreads(), every core unless the
// program set a limit.
unsigned PngWriterThreads(unsigned threads);

// The whole PNG file. A thread that cannot be started leaves its bands to the others.
PngEncodeResult WritePng(const PngShape& shape, const PngRowSource& rows, unsigned threads = 0);

} // namespace elev
