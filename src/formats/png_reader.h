#pragma once

#include "formats/png_image.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace elev {

// Where the bytes of a picture come from, front to back: a file, a pipe or memory.
class PngInput {
  public:
    virtual ~PngInput() = default;
    // Copies up to n bytes into out and returns how many; 0 only at the end, -1 when they
    // cannot be read (error() then says why, in the system's words).
    virtual ptrdiff_t read(char* out, size_t n) = 0;
    virtual std::string error() const = 0;
    // How many bytes are left to read, when that is known (a file, memory); otherwise -1.
    virtual int64_t bytesLeft() const { return -1; }
};

// Bytes already in memory.
class MemoryPngInput final : public PngInput {
  public:
    explicit MemoryPngInput(std::string_view bytes) : bytes_(bytes) {}
    ptrdiff_t read(char* out, size_t n) override;
    std::string error() const override { return {}; }
    int64_t bytesLeft() const override { return int64_t(bytes_.size()); }

  private:
    std::string_view bytes_;
};

// A grayscale PNG read in two steps: its header first, so that the sizes of several pictures
// can be compared before any of them is decoded, then its pixels row by row, so that a
// picture whose header promises more than its data holds costs only what it holds.
//
// Taken: grayscale files of any bit depth, and colour or palette files whose every pixel has
// equal red, green and blue, with or without alpha as long as every pixel is opaque. Samples
// keep their stored values (a 2-bit picture gives 0..3) and the file's bit depth.
class GrayPngReader {
  public:
    explicit GrayPngReader(PngInput& input);
    ~GrayPngReader();
    GrayPngReader(const GrayPngReader&) = delete;
    GrayPngReader& operator=(const GrayPngReader&) = delete;

    // Reads up to the first pixel data. False, with error(), for a file that is no PNG, a
    // broken or interlaced one, or one of more than maxPixels pixels.
    bool readHeader(int64_t maxPixels);
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }

    // After readHeader: every row, checked as it arrives.
    PngDecodeResult decode();
    const std::string& error() const { return error_; }

  private:
    struct Lib;
    PngInput& input_;
    std::unique_ptr<Lib> lib_;
    int32_t width_ = 0, height_ = 0;
    std::string error_;
};

} // namespace elev
