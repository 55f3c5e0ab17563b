#pragma once

#include "formats/png_reader.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace elev {

// A picture file, or standard input, read front to back and only as far as its reader asks,
// so that an endless or oversized input is refused after the bytes that show what is wrong
// with it.
class PictureInput final : public PngInput {
  public:
    struct StandardInput {};
    explicit PictureInput(const std::string& path);
    explicit PictureInput(StandardInput);
    ~PictureInput() override;
    PictureInput(const PictureInput&) = delete;
    PictureInput& operator=(const PictureInput&) = delete;

    // False when the file could not be opened; error() then says why.
    bool isOpen() const { return fd_ >= 0; }

    // Up to the first 8 bytes, read ahead: they stay to be read. Fewer at the end of the input
    // or when a read failed (error() is set then).
    std::string_view firstBytes();

    // Whether the input begins with the 8 bytes of a PNG signature. The bytes looked at stay
    // to be read. False also when they could not be read (error() is set then).
    bool startsAsPng();

    // Up to n bytes, from the bytes looked at first, then straight from the file: never more
    // than asked for.
    ptrdiff_t read(char* out, size_t n) override;
    std::string error() const override { return error_; }

    // Reads until n bytes have come or the input ends; how many came, -1 on a read error.
    ptrdiff_t readFully(char* out, size_t n);

    // The rest of the input, from the bytes looked at on, copied into an anonymous file for
    // readers that take a path; the path stays valid until the process ends. Empty when that
    // failed (reason says why).
    std::string restInAnonymousFile(std::string& reason);

    // The size of a plain file, or -1 for a pipe or terminal.
    int64_t fileSize() const { return fileSize_; }
    int64_t bytesLeft() const override {
        return fileSize_ < 0 ? -1 : std::max<int64_t>(0, fileSize_ - taken_);
    }

  private:
    void takeStock(); // the kind and size of the file opened
    // One read straight from the file, counted in taken_; a failure is kept in error_.
    ptrdiff_t readFile(char* out, size_t n);

    int fd_ = -1;
    bool ownsFd_ = false;
    int64_t fileSize_ = -1;
    char ahead_[8] = {};
    size_t aheadBytes_ = 0, aheadTaken_ = 0;
    int64_t taken_ = 0; // bytes read from the file, those looked at first included
    std::string error_;
};

} // namespace elev
