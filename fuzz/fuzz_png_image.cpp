// Feeds arbitrary bytes to the grayscale PNG reader. A picture that reads must have as many
// samples as pixels, each within its bit depth, and must write and read back unchanged; and
// it must make a map whenever it is large enough for one.
#include "formats/heightmap.h"
#include "formats/png_image.h"
#include "require.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace elev;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr int64_t kMaxPixels = int64_t(1) << 14; // keeps every input fast

    const PngDecodeResult read = DecodeGrayPng(bytes, kMaxPixels);
    Require(read.ok == read.error.empty());
    if (!read.ok) {
        Require(read.picture.samples.empty());
        return 0;
    }
    const GrayPicture& p = read.picture;
    Require(p.bitDepth == 8 || p.bitDepth == 16);
    Require(int64_t(p.width) * p.height <= kMaxPixels);
    Require(p.samples.size() == size_t(p.width) * size_t(p.height));
    for (const uint16_t s : p.samples)
        Require(p.bitDepth == 16 || s <= 255);

    const PngEncodeResult written = EncodeGrayPng(p);
    Require(written.ok);
    const PngDecodeResult again = DecodeGrayPng(written.bytes, kMaxPixels);
    Require(again.ok && again.picture.width == p.width && again.picture.height == p.height &&
            again.picture.bitDepth == p.bitDepth && again.picture.samples == p.samples);

    MapPictures pictures;
    pictures.heights = &p;
    const MapFromPicturesResult made = MapFromPictures(pictures, HeightRange{}, 0, 0);
    Require(made.map.has_value() == (p.width >= 2 && p.height >= 2));
    return 0;
}
