// Feeds arbitrary bytes to the grayscale PNG reader, whole and a few bytes at a time as from
// a pipe, which must agree. A picture that reads must have as many samples as pixels, each
// within its bit depth, and must write and read back unchanged; and it must make a map
// whenever it is large enough for one.
#include "formats/heightmap.h"
#include "formats/png_image.h"
#include "formats/png_reader.h"
#include "require.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// The bytes in pieces of one to seven, as a pipe may hand them out.
class PieceInput final : public elev::PngInput {
  public:
    explicit PieceInput(std::string_view bytes) : bytes_(bytes) {}
    ptrdiff_t read(char* out, size_t n) override {
        n = std::min({n, size_t(1 + step_++ % 7), bytes_.size()});
        std::copy_n(bytes_.data(), n, out);
        bytes_.remove_prefix(n);
        return ptrdiff_t(n);
    }
    std::string error() const override { return {}; }

  private:
    std::string_view bytes_;
    size_t step_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace elev;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    constexpr int64_t kMaxPixels = int64_t(1) << 14; // keeps every input fast

    const PngDecodeResult read = DecodeGrayPng(bytes, kMaxPixels);
    Require(read.ok == read.error.empty());
    // The header alone tells the size the pixels then have; pieces read the same as whole.
    PieceInput pieces(bytes);
    GrayPngReader reader(pieces);
    const bool header = reader.readHeader(kMaxPixels);
    Require(header || !read.ok);
    if (header) {
        const PngDecodeResult streamed = reader.decode();
        Require(streamed.ok == read.ok && streamed.error == read.error &&
                streamed.picture.samples == read.picture.samples);
        Require(!read.ok ||
                (read.picture.width == reader.width() && read.picture.height == reader.height()));
    }
    if (!read.ok) {
        Require(read.picture.samples.empty());
        return 0;
    }
    const GrayPicture& p = read.picture;
    Require(p.bitDepth == 1 || p.bitDepth == 2 || p.bitDepth == 4 || p.bitDepth == 8 ||
            p.bitDepth == 16);
    Require(int64_t(p.width) * p.height <= kMaxPixels);
    Require(p.samples.size() == size_t(p.width) * size_t(p.height));
    for (const uint16_t s : p.samples)
        Require(s < (uint32_t(1) << p.bitDepth));

    // Samples of fewer than 8 bits keep their values when written at 8.
    GrayPicture wide = p;
    wide.bitDepth = std::max(8, p.bitDepth);
    const PngEncodeResult written = EncodeGrayPng(wide);
    Require(written.ok);
    const PngDecodeResult again = DecodeGrayPng(written.bytes, kMaxPixels);
    Require(again.ok && again.picture.width == p.width && again.picture.height == p.height &&
            again.picture.bitDepth == wide.bitDepth && again.picture.samples == p.samples);

    MapPictures pictures;
    pictures.heights = &p;
    const MapFromPicturesResult made = MapFromPictures(pictures, HeightRange{}, 0, 0);
    Require(made.map.has_value() == (p.width >= 2 && p.height >= 2));
    return 0;
}
