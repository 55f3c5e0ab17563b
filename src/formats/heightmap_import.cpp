/*
 * Turns a heights file, and up to three PNG layer pictures for textures, rotations and holes, into
 * a map. The import first settles its settings from the request and the sidecar, then tells the
 * heights' kind from the first bytes and opens them. Float rasters and raw 32-bit samples are read
 * at that point, while a PNG gives only its header and raw 16-bit samples wait until the layers'
 * sizes have been compared. What was read then goes to MapFromHeightmap, which makes the map. A
 * failure returns the path to blame with a sentence, and a stop asked for by progress sets
 * cancelled.
 */
#include "formats/heightmap_import.h"

#include "formats/geotiff_heightmap.h"
#include "formats/picture_input.h"
#include "formats/png_reader.h"
#include "model/grid_bounds.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace elev {

namespace {

// After a read error midway, bytes still holds the part read so far, so ok has to be looked at
// first.
struct FileBytes {
    bool ok = false;
    std::string bytes;
    std::string reason; // the system's reason when !ok
};

// The whole file, or as far as `limit` bytes.
FileBytes ReadFileBytes(const std::string& path, size_t limit = SIZE_MAX) {
    FileBytes in;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        in.reason = std::strerror(errno);
        return in;
    }
    struct stat st {};
    // open() with O_RDONLY succeeds on a directory, so it is turned away here with the system's
    // own wording.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        in.reason = std::strerror(EISDIR);
        return in;
    }
    try {
        char chunk[65536];
        for (;;) {
            // The size never passes limit, so the subtraction cannot wrap. A longer file is cut
            // there and still counts as ok.
            const size_t want = std::min(sizeof chunk, limit - in.bytes.size());
            if (want == 0)
                break;
            const ssize_t n = ::read(fd, chunk, want);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                // errno is turned into text before close(), which may change it.
                in.reason = std::strerror(errno);
                ::close(fd);
                return in;
            }
            if (n == 0)
                break;
            in.bytes.append(chunk, size_t(n));
        }
        in.ok = true;
    } catch (const std::bad_alloc&) {
        // This branch does not return, so that the descriptor is closed below on this path too.
        in.reason = std::strerror(ENOMEM);
        in.bytes = std::string();
    }
    ::close(fd);
    return in;
}

// The size of a raw file of `sampleBytes` a sample: the size given when the bytes fit it,
// or the square picture an engine pads to, at least that size; nothing when neither fits.
std::optional<PictureSize> RawPictureSize(uint64_t bytes, const PictureSize& given,
                                          int sampleBytes) {
    if (uint64_t(given.width) * uint64_t(given.height) * uint64_t(sampleBytes) == bytes)
        return given;
    // The division drops a remainder and the root is rounded, so the product is checked against
    // bytes again. Given 1000 x 1000 at 2 bytes, a file of 2101250 bytes holds 1050625 samples,
    // whose root is 1025; 1025 x 1025 x 2 gives the bytes back, and the square covers the given
    // size.
    const auto side = int64_t(std::llround(std::sqrt(double(bytes / uint64_t(sampleBytes)))));
    if (uint64_t(side) * uint64_t(side) * uint64_t(sampleBytes) == bytes && side >= given.width &&
        side >= given.height && side <= INT32_MAX)
        return PictureSize{int32_t(side), int32_t(side)};
    return std::nullopt;
}

std::string RawSizeError(uint64_t got, const PictureSize& size, int bits) {
    const uint64_t expected = uint64_t(size.width) * uint64_t(size.height) * uint64_t(bits / 8);
    return std::to_string(got) + " bytes are not " + std::to_string(size.width) + " x " +
           std::to_string(size.height) + " " + std::to_string(bits) + "-bit samples (" +
           std::to_string(expected) + " bytes)";
}

// A raw float32 file read straight into the samples.
bool ReadRawFloats(const std::string& path, FloatPicture& p, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    char* at = reinterpret_cast<char*>(p.samples.data());
    // The caller must have sized p.samples already, as its size alone decides how much is read.
    // The bytes land in the file's order, and the caller turns them round afterwards.
    size_t left = p.samples.size() * 4;
    while (left > 0) {
        const ssize_t n = ::read(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // Zero bytes before the end means that the file is shorter than its size promised, for
            // instance because it shrank after being measured; errno says nothing then.
            reason = n < 0 ? std::strerror(errno) : "the file ended early";
            ::close(fd);
            return false;
        }
        at += n;
        left -= size_t(n);
    }
    ::close(fd);
    return true;
}

// A picture being read: its input, and for a PNG the reader that has taken its header.
struct OpenPicture {
    // The PNG reader is made over *input, so the two are kept together. The input sits on the
    // heap, so moving this struct leaves its address as it was, and being declared first it is
    // destroyed after the reader.
    std::unique_ptr<PictureInput> input;
    std::unique_ptr<GrayPngReader> png;
};

std::unique_ptr<PictureInput> InputOf(const std::string& path, bool standardInput) {
    return standardInput ? std::make_unique<PictureInput>(PictureInput::StandardInput{})
                         : std::make_unique<PictureInput>(path);
}

// A PNG's header; false with the reason when it is no PNG or its header cannot be taken.
bool ReadPngHeader(OpenPicture& picture, std::string& error) {
    picture.png = std::make_unique<GrayPngReader>(*picture.input);
    if (!picture.png->readHeader(kMaxGridCells)) {
        error = picture.png->error();
        return false;
    }
    return true;
}

// A layer picture, which must be a PNG, opened as far as its header.
std::optional<OpenPicture> OpenLayerPicture(const std::string& path, bool standardInput,
                                            std::string& error) {
    OpenPicture picture;
    picture.input = InputOf(path, standardInput);
    if (!picture.input->isOpen() || !picture.input->startsAsPng()) {
        // An error of the input itself goes first; the sentence about PNG files is for input that
        // could be read but is something else.
        error = !picture.input->error().empty()
                    ? picture.input->error()
                    : "not a PNG file (the texture, rotation and hole layers are read from PNG "
                      "files only)";
        return std::nullopt;
    }
    if (!ReadPngHeader(picture, error))
        return std::nullopt;
    return picture;
}

// Needs an earlier successful ReadPngHeader on the same picture, since picture.png is null until
// then.
std::optional<GrayPicture> DecodePicture(OpenPicture& picture, std::string& error) {
    PngDecodeResult png = picture.png->decode();
    if (!png.ok) {
        error = png.error;
        return std::nullopt;
    }
    return std::move(png.picture);
}

// Raw 16-bit samples: exactly the bytes the size needs, and one more to see that there is no
// more; read a piece at a time into room reserved once, so that a short file costs what it
// holds.
std::optional<GrayPicture> ReadRaw16(PictureInput& input, const PictureSize& size, ByteOrder order,
                                     std::string& error) {
    GrayPicture p;
    p.width = size.width;
    p.height = size.height;
    p.bitDepth = 16;
    const size_t samples = size_t(size.width) * size_t(size.height);
    // 2^19 samples are 1 MiB a piece. A 1025 x 1025 picture, 1050625 samples, takes two full
    // pieces and a last one of 2049 samples.
    constexpr size_t kPieceSamples = size_t(1) << 19;
    ptrdiff_t got = 0;
    try {
        // With the room reserved at once, the resizes below never move the samples already read.
        p.samples.reserve(samples);
        while (p.samples.size() < samples) {
            const size_t at = p.samples.size();
            p.samples.resize(at + std::min(kPieceSamples, samples - at));
            const size_t want = (p.samples.size() - at) * 2;
            const ptrdiff_t n =
                input.readFully(reinterpret_cast<char*>(p.samples.data() + at), want);
            if (n < 0) {
                // The -1 replaces the running count, so that the check after the loop can tell a
                // failed read from a short file.
                got = -1;
                break;
            }
            got += n;
            if (size_t(n) < want)
                break;
        }
    } catch (const std::bad_alloc&) {
        error = std::strerror(ENOMEM);
        return std::nullopt;
    }
    const size_t expected = samples * 2;
    char more = 0;
    // The extra byte is asked for only after a full read; a short or failed one is already an
    // error.
    const ptrdiff_t extra = got == ptrdiff_t(expected) ? input.readFully(&more, 1) : 0;
    if (got < 0 || extra < 0) {
        error = input.error();
        return std::nullopt;
    }
    if (got != ptrdiff_t(expected) || extra != 0) {
        // When the input has a known size, the message gives that. Otherwise it gives the bytes
        // that arrived, or "more than" the expected count when the extra byte was there, since the
        // rest was not counted.
        error = input.fileSize() >= 0
                    ? RawSizeError(uint64_t(input.fileSize()), size, 16)
                    : (extra != 0 ? "more than " : "") +
                          RawSizeError(extra != 0 ? expected : uint64_t(got), size, 16);
        return std::nullopt;
    }
    RawSamplesIn(p, order); // turning round is its own inverse: the file's order becomes ours
    return p;
}

} // namespace

// For each setting the request's own value wins over the sidecar's, and a default applies only
// when both are silent.
HeightmapImportOutcome ImportHeightmap(const HeightmapImportRequest& request,
                                       const HeightmapProgress& progress) {
    HeightmapImportOutcome out;
    const std::string& path = request.heights;
    const std::string shown = request.shownHeights.empty() ? path : request.shownHeights;
    // Returns a copy of out as it stands, so fields set before the call, such as cancelled and
    // outside, reach the caller along with the error.
    const auto fail = [&](const std::string& culprit, std::string error) {
        out.culprit = culprit;
        out.error = std::move(error);
        return out;
    };
    std::optional<HeightRange> range = request.range;
    std::optional<ByteOrder> order = request.byteOrder;
    std::optional<PictureLayout> layout = request.layout;
    std::optional<int64_t> west = request.west, north = request.north;
    std::optional<HeightmapFormat> rawFormat = request.rawFormat;

    // What an export wrote beside the file gives what no option says.
    std::optional<HeightmapSidecar> sidecar;
    // A sidecar is looked for only when the heights are shown under the path they are read from.
    if (request.shownHeights.empty() || request.shownHeights == path) {
        const std::string sidecarPath = SidecarPathOf(path);
        std::error_code ec;
        // With the error code passed in, a sidecar that is absent or cannot be examined counts as
        // none; one that exists but cannot be read or parsed stops the import.
        if (std::filesystem::is_regular_file(sidecarPath, ec)) {
            const FileBytes text = ReadFileBytes(sidecarPath, 1 << 16);
            if (!text.ok)
                return fail(sidecarPath, text.reason);
            SidecarParse parsed = ParseSidecarJson(text.bytes);
            if (!parsed.sidecar)
                return fail(sidecarPath, "not a heightmap sidecar: " + parsed.error);
            sidecar = parsed.sidecar;
        }
    }
    if (sidecar) {
        // The sidecar's range is parsed only when the request has none, so a bad one does no harm
        // beside an explicit range. An empty one leaves the default to apply.
        if (!range && !sidecar->range.empty()) {
            range = ParseHeightRange(sidecar->range);
            if (!range)
                return fail(SidecarPathOf(path), "not a heightmap sidecar: its range \"" +
                                                     sidecar->range + "\" is not a range");
        }
        // From here on, a sidecar means that order, layout, west and north all hold a value, which
        // MapFromHeightmap takes before anything the heights file says itself.
        order = order.value_or(sidecar->byteOrder);
        layout = layout.value_or(sidecar->layout);
        west = west.value_or(sidecar->west);
        north = north.value_or(sidecar->north);
        if (!rawFormat) {
            const auto f = HeightmapFormatNamed(sidecar->format);
            if (f && IsRawFormat(*f))
                rawFormat = f;
        }
    }
    const std::optional<HeightmapFormat> suffixFormat =
        HeightmapFormatOfPath(path, MapLayer::Height);
    // Tells whether anything names the file as raw, while raw below always has a value and falls
    // back to 16 bits. Neither matters for a file whose first bytes show a PNG, EXR or TIFF.
    const bool rawNamed = rawFormat || (suffixFormat && IsRawFormat(*suffixFormat));
    const HeightmapFormat raw = rawFormat.value_or(
        suffixFormat == HeightmapFormat::Raw32 ? HeightmapFormat::Raw32 : HeightmapFormat::Raw16);

    // The first bytes tell the heights' kind. Standard input is copied into a file only for
    // the readers that take a path, once those bytes have shown that one of them is needed.
    const bool heightsFromInput = request.standardInput == 0;
    OpenPicture heightsFile;
    heightsFile.input = InputOf(path, heightsFromInput);
    // The first bytes are fetched before the check below, so that it also catches an error met
    // while reading them.
    const std::string_view first = heightsFile.input->firstBytes();
    if (!heightsFile.input->isOpen() || !heightsFile.input->error().empty())
        return fail(shown, heightsFile.input->error());
    const HeightFileKind kind = KindOfHeightFile(first);
    const int sampleBytes = raw == HeightmapFormat::Raw32 ? 4 : 2;
    std::error_code ec;
    uint64_t fileBytes = 0;
    // For standard input ec is set by hand, so that the later tests of ec treat the size as
    // unknown.
    if (heightsFromInput)
        ec = std::make_error_code(std::errc::not_supported); // no size known beforehand
    else
        fileBytes = std::filesystem::file_size(path, ec);
    // IsRaster is asked last, and only when no name, size or sidecar suggests raw samples.
    const bool isRaster = kind == HeightFileKind::Other && !rawNamed && !request.size && !sidecar &&
                          !heightsFromInput && !ec && IsRaster(path);
    const bool floatReader =
        kind == HeightFileKind::Exr || kind == HeightFileKind::Tiff || isRaster;
    std::string readPath = path;
    // A PNG or raw 16-bit samples can be read straight from the input, so they skip this copy.
    if (heightsFromInput && (floatReader || (kind == HeightFileKind::Other && sampleBytes == 4))) {
        std::string reason;
        readPath = heightsFile.input->restInAnonymousFile(reason);
        if (readPath.empty())
            return fail(shown, reason);
        // This also replaces the "not supported" set above, so that raw 32-bit samples from
        // standard input pass the same size check as a file.
        fileBytes = std::filesystem::file_size(readPath, ec);
    }
    HeightSource source;
    std::optional<PictureSize> rawSize;
    if (floatReader) {
        HeightReadResult read = ReadFloatHeights(readPath, kind, progress);
        if (!read.source) {
            // Has to be set before fail, which copies out; a cancelled read thus returns with both
            // the flag and an error text.
            out.cancelled = read.cancelled;
            return fail(shown, read.error);
        }
        source = std::move(*read.source);
    } else if (kind == HeightFileKind::Png) {
        std::string error;
        if (!ReadPngHeader(heightsFile, error))
            return fail(shown, error);
    } else {
        // Raw samples of the size given or recorded; a file of another size may be the
        // square picture an engine pads to.
        if (request.size)
            rawSize = RawPictureSize(ec ? 0 : fileBytes, *request.size, sampleBytes)
                          .value_or(*request.size);
        else if (sidecar)
            rawSize = sidecar->picture;
        // When the bytes fit neither the given size nor a square, rawSize stays at the given size,
        // so the mismatch is reported against what the user asked for.
        if (!rawSize)
            return fail(shown, "not a PNG file (a raw heightmap needs --size WxH)");
        const uint64_t cells = uint64_t(rawSize->width) * uint64_t(rawSize->height);
        // Checked before any room is made for the samples.
        if (cells > uint64_t(kMaxGridCells))
            return fail(shown, std::to_string(rawSize->width) + " x " +
                                   std::to_string(rawSize->height) +
                                   " samples are more cells than a map may have (" +
                                   std::to_string(kMaxGridCells) + ")");
        if (progress && !progress(0)) {
            out.cancelled = true;
            return out;
        }
        if (sampleBytes == 4) {
            if (ec)
                return fail(shown, ec.message());
            // An exact match is required before the samples are allocated, so a wrong size costs
            // no memory.
            if (fileBytes != cells * 4)
                return fail(shown, RawSizeError(fileBytes, *rawSize, 32));
            FloatPicture p;
            p.width = rawSize->width;
            p.height = rawSize->height;
            p.samples.resize(size_t(cells));
            std::string reason;
            if (!ReadRawFloats(readPath, p, reason))
                return fail(shown, reason);
            // Turning the bytes round is its own inverse: the file's order becomes the machine's.
            RawFloatBytes(p, order.value_or(ByteOrder::Little));
            source.floats = std::move(p);
        }
    }

    // Every layer's size is compared from its header before any picture is decoded.
    const int32_t width = heightsFile.png             ? heightsFile.png->width()
                          : rawSize && !source.floats ? rawSize->width
                                                      : source.width();
    const int32_t height = heightsFile.png             ? heightsFile.png->height()
                           : rawSize && !source.floats ? rawSize->height
                                                       : source.height();
    static const char* const kLayerNames[3] = {"texture", "rotation", "hole"};
    std::optional<OpenPicture> layerFiles[3];
    // Same order as kLayerNames and layerFiles. Standard input is numbered one higher, because 0
    // stands for the heights: 2 means the rotations.
    const std::optional<std::string>* layerPaths[3] = {&request.textures, &request.rotations,
                                                       &request.holes};
    for (int i = 0; i < 3; ++i) {
        if (!*layerPaths[i])
            continue;
        std::string error;
        layerFiles[i] = OpenLayerPicture(**layerPaths[i], request.standardInput == i + 1, error);
        if (!layerFiles[i])
            return fail(**layerPaths[i], error);
        const GrayPngReader& l = *layerFiles[i]->png;
        if (l.width() != width || l.height() != height)
            return fail(**layerPaths[i], std::string("the ") + kLayerNames[i] + " picture is " +
                                             std::to_string(l.width()) + " x " +
                                             std::to_string(l.height()) + ", the heights " +
                                             std::to_string(width) + " x " +
                                             std::to_string(height));
    }
    if (heightsFile.png) {
        std::string error;
        source.samples = DecodePicture(heightsFile, error);
        if (!source.samples)
            return fail(shown, error);
    } else if (rawSize && !source.floats) {
        // rawSize without floats means raw 16-bit samples, left until now so that a layer of the
        // wrong size is reported before they are read.
        std::string error;
        source.samples =
            ReadRaw16(*heightsFile.input, *rawSize, order.value_or(ByteOrder::Little), error);
        if (!source.samples)
            return fail(shown, error);
    }
    if (progress && !progress(0.9)) {
        out.cancelled = true;
        return out;
    }
    std::optional<GrayPicture> layers[3];
    for (int i = 0; i < 3; ++i) {
        if (!layerFiles[i])
            continue;
        std::string error;
        layers[i] = DecodePicture(*layerFiles[i], error);
        if (!layers[i])
            return fail(**layerPaths[i], error);
    }

    HeightmapImportOptions o;
    o.range = range.value_or(HeightRange{});
    o.layout = layout;
    // The picture may be larger than the map: a 1000 x 1000 map padded to 1025 x 1025 is cut back
    // to its top-left 1000 x 1000 here. With neither a given size nor a sidecar, the whole picture
    // is the map.
    o.mapSize = request.size ? request.size
                : sidecar    ? std::optional<PictureSize>(sidecar->map)
                             : std::nullopt;
    o.west = west;
    o.north = north;
    o.clampOutside = request.clampOutside;
    HeightmapImportResult made =
        MapFromHeightmap(source, layers[0] ? &*layers[0] : nullptr,
                         layers[1] ? &*layers[1] : nullptr, layers[2] ? &*layers[2] : nullptr, o);
    // Copied before the failure check, since heights outside the stored range may be the very
    // reason for a refusal.
    out.outside = made.outside;
    if (!made.map) {
        // A problem with the heights, which is also badLayer's default, leaves this empty, and the
        // heights' shown name is blamed instead.
        const std::optional<std::string>& culprit =
            made.badLayer == MapLayer::Texture    ? request.textures
            : made.badLayer == MapLayer::Rotation ? request.rotations
            : made.badLayer == MapLayer::Hole     ? request.holes
                                                  : std::optional<std::string>();
        return fail(culprit ? *culprit : shown, made.error);
    }
    out.map = std::move(made.map);
    return out;
}

} // namespace elev
