/*
 * Decodes a whole PNG held in memory into gray samples, refusing interlaced, oversized or coloured
 * pictures. libpng pulls its input through a callback that walks a shared context, and its errors
 * come back by a long jump to one place in the decoder, which turns them into a failed result. The
 * header is checked before the picture's memory is taken, and the pixels are then read row by row.
 */
#include "formats/png_image.h"

#include <algorithm>
#include <csetjmp>
#include <new>
#include <png.h>

namespace elev {

namespace {

struct ReadContext {
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string_view in;
    // Never passes in.size(), so the subtraction in TakeBytes cannot wrap.
    size_t offset = 0;
    std::string error;
    ~ReadContext() { png_destroy_read_struct(&png, &info, nullptr); }
};

// libpng requires that its error handler not return; the message is stored first, for the code at
// the setjmp to report.
[[noreturn]] void OnReadError(png_structp png, png_const_charp message) {
    static_cast<ReadContext*>(png_get_error_ptr(png))->error = message;
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

void TakeBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* ctx = static_cast<ReadContext*>(png_get_io_ptr(png));
    // With 100 bytes and offset 96, a request for 8 fails because only 4 are left.
    if (ctx->in.size() - ctx->offset < length)
        png_error(png, "the file ends before the picture does");
    std::copy_n(ctx->in.data() + ctx->offset, length, reinterpret_cast<char*>(data));
    ctx->offset += length;
}

} // namespace

PngDecodeResult DecodeGrayPng(std::string_view bytes, int64_t maxPixels) {
    PngDecodeResult result;
    // The length is tested first because the comparison reads 8 bytes. These are not consumed:
    // libpng reads the signature again from offset 0.
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8)) {
        result.error = "not a PNG file";
        return result;
    }
    ReadContext ctx;
    ctx.in = bytes;
    ctx.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &ctx, OnReadError, IgnoreWarning);
    if (ctx.png != nullptr)
        ctx.info = png_create_info_struct(ctx.png);
    if (ctx.png == nullptr || ctx.info == nullptr) {
        result.error = "not enough free memory for the picture";
        return result;
    }
    std::vector<uint8_t> row;
    // Errors raised by the libpng calls below land here. ctx and row are declared above, so the
    // jump skips neither destructor.
    if (setjmp(png_jmpbuf(ctx.png))) {
        result = PngDecodeResult{};
        result.error = ctx.error;
        return result;
    }
    png_set_read_fn(ctx.png, &ctx, TakeBytes);
    png_read_info(ctx.png, ctx.info);
    const png_uint_32 width = png_get_image_width(ctx.png, ctx.info);
    const png_uint_32 height = png_get_image_height(ctx.png, ctx.info);
    // Multiplied in 64 bits: 70000 x 70000 is 4900000000, which would wrap in 32.
    if (int64_t(width) * int64_t(height) > maxPixels) {
        result.error = "the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                       " pixels is larger than a map may be";
        return result;
    }
    const int colourType = png_get_color_type(ctx.png, ctx.info);
    int bitDepth = png_get_bit_depth(ctx.png, ctx.info);
    if (png_get_interlace_type(ctx.png, ctx.info) != PNG_INTERLACE_NONE) {
        result.error = "interlaced pictures are not read";
        return result;
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(ctx.png);
    if (colourType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(ctx.png);
    // Leaves one or three channels, which is what sample[3] below has room for.
    png_set_strip_alpha(ctx.png);
    if (bitDepth < 8)
        bitDepth = 8;
    // Must follow the transformations above, since the channels, depth and row size asked for
    // afterwards describe the converted rows.
    png_read_update_info(ctx.png, ctx.info);
    const int channels = png_get_channels(ctx.png, ctx.info);
    bitDepth = png_get_bit_depth(ctx.png, ctx.info);
    const size_t bytesPerSample = bitDepth == 16 ? 2 : 1;

    GrayPicture& picture = result.picture;
    picture.width = int32_t(width);
    picture.height = int32_t(height);
    picture.bitDepth = bitDepth;
    try {
        picture.samples.resize(size_t(width) * size_t(height));
        row.resize(png_get_rowbytes(ctx.png, ctx.info));
    } catch (const std::bad_alloc&) {
        result = PngDecodeResult{};
        result.error = "not enough free memory for the picture";
        return result;
    }
    uint16_t* out = picture.samples.data();
    for (png_uint_32 y = 0; y < height; ++y) {
        png_read_row(ctx.png, row.data(), nullptr);
        const uint8_t* p = row.data();
        for (png_uint_32 x = 0; x < width; ++x, ++out) {
            uint16_t sample[3] = {};
            // Two-byte samples come high byte first: 0x12, 0x34 gives 0x1234.
            for (int c = 0; c < channels; ++c, p += bytesPerSample)
                sample[c] = bytesPerSample == 2 ? uint16_t(p[0] << 8 | p[1]) : p[0];
            if (channels == 3 && (sample[0] != sample[1] || sample[1] != sample[2])) {
                result = PngDecodeResult{};
                result.error = "the picture has colours; a grayscale picture is needed";
                return result;
            }
            *out = sample[0];
        }
    }
    // Reads on to the end chunk; an error there still jumps back, so ok is set only after it.
    png_read_end(ctx.png, nullptr);
    result.ok = true;
    return result;
}

} // namespace elev
