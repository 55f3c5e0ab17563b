#include "formats/png_reader.h"

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>
#include <png.h>

namespace elev {

namespace {

constexpr char kNoMemory[] = "not enough free memory for the picture";

// The most memory one chunk may take while it is read: far more than a palette and its
// transparency, far less than a lying length asks for.
constexpr png_alloc_size_t kLargestChunk = png_alloc_size_t(1) << 20;

} // namespace

ptrdiff_t MemoryPngInput::read(char* out, size_t n) {
    n = std::min(n, bytes_.size());
    std::memcpy(out, bytes_.data(), n);
    bytes_.remove_prefix(n);
    return ptrdiff_t(n);
}

struct GrayPngReader::Lib {
    png_structp png = nullptr;
    png_infop info = nullptr;
    PngInput* input = nullptr;
    std::string error; // set by the callbacks before they jump back
    ~Lib() { png_destroy_read_struct(&png, &info, nullptr); }

    [[noreturn]] static void onError(png_structp png, png_const_charp message) {
        static_cast<Lib*>(png_get_error_ptr(png))->error = message;
        png_longjmp(png, 1);
    }
    static void onWarning(png_structp, png_const_charp) {}
    // libpng asks for exactly `length` bytes; fewer means the file ended inside the picture.
    static void take(png_structp png, png_bytep data, png_size_t length) {
        Lib& lib = *static_cast<Lib*>(png_get_io_ptr(png));
        auto* out = reinterpret_cast<char*>(data);
        while (length > 0) {
            const ptrdiff_t got = lib.input->read(out, length);
            if (got < 0) {
                lib.error = lib.input->error();
                png_longjmp(png, 1);
            }
            if (got == 0)
                png_error(png, "the file ends before the picture does");
            out += got;
            length -= size_t(got);
        }
    }
};

GrayPngReader::GrayPngReader(PngInput& input) : input_(input) {}

GrayPngReader::~GrayPngReader() = default;

bool GrayPngReader::readHeader(int64_t maxPixels) {
    char signature[8];
    size_t have = 0;
    while (have < sizeof signature) {
        const ptrdiff_t got = input_.read(signature + have, sizeof signature - have);
        if (got < 0) {
            error_ = input_.error();
            return false;
        }
        if (got == 0)
            break;
        have += size_t(got);
    }
    if (have < sizeof signature ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(signature), 0, 8)) {
        error_ = "not a PNG file";
        return false;
    }
    lib_ = std::make_unique<Lib>();
    Lib& lib = *lib_;
    lib.input = &input_;
    lib.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &lib, Lib::onError, Lib::onWarning);
    if (lib.png != nullptr)
        lib.info = png_create_info_struct(lib.png);
    if (lib.png == nullptr || lib.info == nullptr) {
        error_ = kNoMemory;
        return false;
    }
    if (setjmp(png_jmpbuf(lib.png))) {
        error_ = lib.error;
        return false;
    }
    png_set_read_fn(lib.png, &lib, Lib::take);
    png_set_sig_bytes(lib.png, 8);
    // Only the header, the palette, its transparency and the pixels matter here. Other
    // chunks are passed over unread, and no chunk gets more room than a palette needs, so
    // that a chunk length that lies costs nothing.
    static const png_byte kPassedOver[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf\0";
    png_set_keep_unknown_chunks(lib.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(lib.png, PNG_HANDLE_CHUNK_NEVER, kPassedOver,
                                int(sizeof kPassedOver / 5));
    png_set_chunk_malloc_max(lib.png, kLargestChunk);
    png_read_info(lib.png, lib.info);
    const png_uint_32 width = png_get_image_width(lib.png, lib.info);
    const png_uint_32 height = png_get_image_height(lib.png, lib.info);
    if (int64_t(width) * int64_t(height) > maxPixels) {
        error_ = "the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels is larger than a map may be";
        return false;
    }
    if (png_get_interlace_type(lib.png, lib.info) != PNG_INTERLACE_NONE) {
        error_ = "interlaced pictures are not read";
        return false;
    }
    width_ = int32_t(width);
    height_ = int32_t(height);
    return true;
}

namespace {

// How the pixels of one decoded row are laid out, after the transformations asked for.
struct RowLayout {
    int channels = 1;      // 1 gray, 2 gray and alpha, 3 red green blue, 4 with alpha
    bool wide = false;     // two bytes a sample, the high one first
    bool keyed = false;    // pixels of the key colour are transparent
    uint16_t key[3] = {};  // gray, or red green blue
    uint16_t opaque = 255; // an alpha sample of full cover
};

// Deflate makes at most about 1032 bytes of one; the margin covers the rows' filter bytes.
constexpr int64_t kMostInflation = 1100;

// Samples to reserve for a picture of width x height pixels: all of them, unless the bytes
// left in the input cannot hold them, when only the rows they can hold (more come as they
// arrive). A header that promises more than the file holds thus costs nothing up front.
size_t RoomToReserve(int64_t bytesLeft, size_t width, int32_t height, size_t rowBytes) {
    const size_t all = width * size_t(height);
    if (bytesLeft < 0)
        return std::min(all, size_t(1) << 22);
    const int64_t rows = (bytesLeft + 64) * kMostInflation / int64_t(rowBytes + 1) + 1;
    return rows >= height ? all : size_t(rows) * width;
}

uint16_t SampleAt(const uint8_t* p, bool wide) {
    return wide ? uint16_t(p[0] << 8 | p[1]) : p[0];
}

} // namespace

PngDecodeResult GrayPngReader::decode() {
    PngDecodeResult result;
    if (!lib_ || width_ == 0) {
        result.error = error_.empty() ? "not a PNG file" : error_;
        return result;
    }
    Lib& lib = *lib_;
    GrayPicture& picture = result.picture;
    std::vector<uint8_t> row;
    // Where a bad pixel was found, to name it; kept outside the jump's reach.
    const char* volatile refusal = nullptr;
    volatile int32_t badColumn = 0, badRow = 0;
    if (setjmp(png_jmpbuf(lib.png))) {
        result = PngDecodeResult{};
        result.error = lib.error;
        return result;
    }
    const int colourType = png_get_color_type(lib.png, lib.info);
    const int fileDepth = png_get_bit_depth(lib.png, lib.info);
    RowLayout layout;
    png_color_16p trans = nullptr;
    if (colourType != PNG_COLOR_TYPE_PALETTE &&
        png_get_tRNS(lib.png, lib.info, nullptr, nullptr, &trans) != 0 && trans != nullptr) {
        layout.keyed = true;
        if (colourType == PNG_COLOR_TYPE_GRAY)
            layout.key[0] = trans->gray;
        else {
            layout.key[0] = trans->red;
            layout.key[1] = trans->green;
            layout.key[2] = trans->blue;
        }
    }
    // A palette becomes red, green and blue, and its transparency an alpha channel; samples
    // of fewer than 8 bits get a byte each, keeping their values.
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(lib.png);
    else if (fileDepth < 8)
        png_set_packing(lib.png);
    png_read_update_info(lib.png, lib.info);
    layout.channels = png_get_channels(lib.png, lib.info);
    layout.wide = png_get_bit_depth(lib.png, lib.info) == 16;
    layout.opaque = layout.wide ? 65535 : 255;

    const size_t width = size_t(width_);
    picture.width = width_;
    picture.height = height_;
    picture.bitDepth = colourType == PNG_COLOR_TYPE_PALETTE ? 8 : fileDepth;
    try {
        // Reserved once but filled row by row, so that a picture that ends early costs only
        // the rows it held.
        picture.samples.reserve(
            RoomToReserve(input_.bytesLeft(), width, height_, png_get_rowbytes(lib.png, lib.info)));
        row.resize(png_get_rowbytes(lib.png, lib.info));
    } catch (const std::bad_alloc&) {
        result = PngDecodeResult{};
        result.error = kNoMemory;
        return result;
    }
    const size_t step = size_t(layout.channels) * (layout.wide ? 2 : 1);
    const size_t sampleBytes = layout.wide ? 2 : 1;
    for (int32_t y = 0; y < height_ && refusal == nullptr; ++y) {
        png_read_row(lib.png, row.data(), nullptr);
        try {
            picture.samples.resize(picture.samples.size() + width);
        } catch (const std::bad_alloc&) {
            result = PngDecodeResult{};
            result.error = kNoMemory;
            return result;
        }
        uint16_t* out = picture.samples.data() + size_t(y) * width;
        const uint8_t* p = row.data();
        if (layout.channels == 1 && !layout.keyed) {
            if (layout.wide)
                for (size_t x = 0; x < width; ++x, p += 2)
                    out[x] = uint16_t(p[0] << 8 | p[1]);
            else
                for (size_t x = 0; x < width; ++x)
                    out[x] = p[x];
            continue;
        }
        for (size_t x = 0; x < width; ++x, p += step) {
            const uint16_t gray = SampleAt(p, layout.wide);
            bool coloured = false, transparent = false;
            if (layout.channels >= 3) {
                const uint16_t green = SampleAt(p + sampleBytes, layout.wide);
                const uint16_t blue = SampleAt(p + 2 * sampleBytes, layout.wide);
                coloured = gray != green || green != blue;
                transparent = layout.keyed && gray == layout.key[0] && green == layout.key[1] &&
                              blue == layout.key[2];
            } else {
                transparent = layout.keyed && gray == layout.key[0];
            }
            if (layout.channels == 2 || layout.channels == 4)
                transparent = SampleAt(p + size_t(layout.channels - 1) * sampleBytes,
                                       layout.wide) != layout.opaque;
            if (coloured || transparent) {
                refusal = coloured ? "colour" : "alpha";
                badColumn = int32_t(x);
                badRow = y;
                break;
            }
            out[x] = gray;
        }
    }
    if (refusal != nullptr) {
        const bool colour = std::strcmp(refusal, "colour") == 0;
        result = PngDecodeResult{};
        result.error = colour
                           ? std::string("the picture has colours; a grayscale picture is needed")
                           : "the pixel at column " + std::to_string(badColumn) + ", row " +
                                 std::to_string(badRow) +
                                 " is not opaque; only pictures without transparency are read";
        return result;
    }
    png_read_end(lib.png, nullptr);
    result.ok = true;
    return result;
}

PngDecodeResult DecodeGrayPng(std::string_view bytes, int64_t maxPixels) {
    MemoryPngInput input(bytes);
    GrayPngReader reader(input);
    if (!reader.readHeader(maxPixels)) {
        PngDecodeResult result;
        result.error = reader.error();
        return result;
    }
    return reader.decode();
}

} // namespace elev
