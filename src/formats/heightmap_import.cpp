#include "formats/heightmap_import.h"

#include "formats/geotiff_heightmap.h"
#include "model/grid_bounds.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace elev {

namespace {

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
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        in.reason = std::strerror(EISDIR);
        return in;
    }
    try {
        char chunk[65536];
        for (;;) {
            const size_t want = std::min(sizeof chunk, limit - in.bytes.size());
            if (want == 0)
                break;
            const ssize_t n = ::read(fd, chunk, want);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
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
    size_t left = p.samples.size() * 4;
    while (left > 0) {
        const ssize_t n = ::read(fd, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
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

// A layer picture: a PNG.
std::optional<GrayPicture> ReadLayerPicture(const std::string& path, std::string& error) {
    FileBytes in = ReadFileBytes(path);
    if (!in.ok) {
        error = in.reason;
        return std::nullopt;
    }
    if (KindOfHeightFile(in.bytes) != HeightFileKind::Png) {
        error = "not a PNG file (the texture, rotation and hole layers are read from PNG files "
                "only)";
        return std::nullopt;
    }
    PngDecodeResult png = DecodeGrayPng(in.bytes, kMaxGridCells);
    if (!png.ok) {
        error = png.error;
        return std::nullopt;
    }
    return std::move(png.picture);
}

} // namespace

HeightmapImportOutcome ImportHeightmap(const HeightmapImportRequest& request,
                                       const HeightmapProgress& progress) {
    HeightmapImportOutcome out;
    const std::string& path = request.heights;
    const std::string shown = request.shownHeights.empty() ? path : request.shownHeights;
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
    if (request.shownHeights.empty() || request.shownHeights == path) {
        const std::string sidecarPath = SidecarPathOf(path);
        std::error_code ec;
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
        if (!range && !sidecar->range.empty()) {
            range = ParseHeightRange(sidecar->range);
            if (!range)
                return fail(SidecarPathOf(path), "not a heightmap sidecar: its range \"" +
                                                     sidecar->range + "\" is not a range");
        }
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
    const bool rawNamed = rawFormat || (suffixFormat && IsRawFormat(*suffixFormat));
    const HeightmapFormat raw = rawFormat.value_or(
        suffixFormat == HeightmapFormat::Raw32 ? HeightmapFormat::Raw32 : HeightmapFormat::Raw16);

    const FileBytes first = ReadFileBytes(path, 8);
    if (!first.ok)
        return fail(shown, first.reason);
    const HeightFileKind kind = KindOfHeightFile(first.bytes);
    std::error_code ec;
    const uint64_t fileBytes = std::filesystem::file_size(path, ec);
    HeightSource source;
    const bool isRaster = kind == HeightFileKind::Other && !rawNamed && !request.size &&
                          !sidecar && !ec && IsRaster(path);
    if (kind == HeightFileKind::Exr || kind == HeightFileKind::Tiff || isRaster) {
        HeightReadResult read = ReadFloatHeights(path, kind, progress);
        if (!read.source) {
            out.cancelled = read.cancelled;
            return fail(shown, read.error);
        }
        source = std::move(*read.source);
    } else if (kind == HeightFileKind::Png) {
        FileBytes in = ReadFileBytes(path);
        if (!in.ok)
            return fail(shown, in.reason);
        PngDecodeResult png = DecodeGrayPng(in.bytes, kMaxGridCells);
        if (!png.ok)
            return fail(shown, png.error);
        source.samples = std::move(png.picture);
    } else {
        // Raw samples of the size given or recorded.
        const int sampleBytes = raw == HeightmapFormat::Raw32 ? 4 : 2;
        std::optional<PictureSize> rawSize;
        if (request.size)
            rawSize = RawPictureSize(ec ? 0 : fileBytes, *request.size, sampleBytes)
                          .value_or(*request.size);
        else if (sidecar)
            rawSize = sidecar->picture;
        if (!rawSize)
            return fail(shown, "not a PNG file (a raw heightmap needs --size WxH)");
        const uint64_t cells = uint64_t(rawSize->width) * uint64_t(rawSize->height);
        if (ec)
            return fail(shown, ec.message());
        if (cells > uint64_t(kMaxGridCells) || fileBytes != cells * uint64_t(sampleBytes))
            return fail(shown, RawSizeError(fileBytes, *rawSize, sampleBytes * 8));
        if (progress && !progress(0)) {
            out.cancelled = true;
            return out;
        }
        if (sampleBytes == 4) {
            FloatPicture p;
            p.width = rawSize->width;
            p.height = rawSize->height;
            p.samples.resize(size_t(cells));
            std::string reason;
            if (!ReadRawFloats(path, p, reason))
                return fail(shown, reason);
            // Turning the bytes round is its own inverse: the file's order becomes the machine's.
            RawFloatBytes(p, order.value_or(ByteOrder::Little));
            source.floats = std::move(p);
        } else {
            FileBytes in = ReadFileBytes(path);
            if (!in.ok)
                return fail(shown, in.reason);
            if (in.bytes.size() != cells * 2)
                return fail(shown, RawSizeError(in.bytes.size(), *rawSize, 16));
            source.samples = PictureFromRawIn(in.bytes, rawSize->width, rawSize->height,
                                              order.value_or(ByteOrder::Little));
        }
    }
    if (progress && !progress(0.9)) {
        out.cancelled = true;
        return out;
    }
    std::optional<GrayPicture> layers[3];
    const std::optional<std::string>* layerPaths[3] = {&request.textures, &request.rotations,
                                                       &request.holes};
    for (int i = 0; i < 3; ++i) {
        if (!*layerPaths[i])
            continue;
        std::string error;
        layers[i] = ReadLayerPicture(**layerPaths[i], error);
        if (!layers[i])
            return fail(**layerPaths[i], error);
    }

    HeightmapImportOptions o;
    o.range = range.value_or(HeightRange{});
    o.layout = layout;
    o.mapSize = request.size ? request.size
                : sidecar    ? std::optional<PictureSize>(sidecar->map)
                             : std::nullopt;
    o.west = west;
    o.north = north;
    o.clampOutside = request.clampOutside;
    HeightmapImportResult made =
        MapFromHeightmap(source, layers[0] ? &*layers[0] : nullptr,
                         layers[1] ? &*layers[1] : nullptr, layers[2] ? &*layers[2] : nullptr, o);
    out.outside = made.outside;
    if (!made.map) {
        const std::optional<std::string>& culprit = made.badLayer == MapLayer::Texture ? request.textures
                                                    : made.badLayer == MapLayer::Rotation
                                                        ? request.rotations
                                                    : made.badLayer == MapLayer::Hole
                                                        ? request.holes
                                                        : std::optional<std::string>();
        return fail(culprit ? *culprit : shown, made.error);
    }
    out.map = std::move(made.map);
    return out;
}

} // namespace elev
