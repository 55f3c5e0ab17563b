#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/save_output.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_text.h"
#include "formats/elevdump_file_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/heightmap.h"
#include "formats/geotiff_heightmap.h"
#include "formats/heightmap_exchange.h"
#include "formats/png_image.h"
#include "model/grid_bounds.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/mman.h>
#include <unistd.h>

namespace elev::cli {

namespace {

// Reads one picture given on the command line; prints why when it cannot.
std::optional<GrayPicture> ReadPicture(const std::string& path,
                                       const std::optional<PictureSize>& rawSize,
                                       ByteOrder order = ByteOrder::Little,
                                       const std::string& shownAs = {}) {
    const std::string shown = shownAs.empty() ? ShownPath(path, false) : shownAs;
    InputBytes in = ReadInputBytes(path);
    if (!in.ok) {
        PrintFileError(shown, in.reason);
        return std::nullopt;
    }
    if (KindOfHeightFile(in.bytes) != HeightFileKind::Png) {
        if (!rawSize) {
            PrintFileError(shown, "not a PNG file (a raw heightmap needs --size WxH)");
            return std::nullopt;
        }
        const int64_t expected = int64_t(rawSize->width) * rawSize->height * 2;
        if (int64_t(rawSize->width) * rawSize->height > kMaxGridCells ||
            int64_t(in.bytes.size()) != expected) {
            PrintFileError(shown, std::to_string(in.bytes.size()) + " bytes are not " +
                                      std::to_string(rawSize->width) + " x " +
                                      std::to_string(rawSize->height) +
                                      " 16-bit samples (" + std::to_string(expected) +
                                      " bytes)");
            return std::nullopt;
        }
        return PictureFromRawIn(in.bytes, rawSize->width, rawSize->height, order);
    }
    PngDecodeResult png = DecodeGrayPng(in.bytes, kMaxGridCells);
    if (!png.ok) {
        PrintFileError(shown, png.error);
        return std::nullopt;
    }
    return std::move(png.picture);
}

// The first bytes of a file, to tell its kind; empty when it cannot be read (the read that
// follows tells why).
std::string FirstBytes(const std::string& path) {
    std::string bytes(8, '\0');
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return {};
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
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

// A raw float32 file read straight into the samples.
std::optional<FloatPicture> ReadRawFloats(const std::string& path, const std::string& shown,
                                          const PictureSize& size, uint64_t bytes,
                                          ByteOrder order) {
    FloatPicture p;
    p.width = size.width;
    p.height = size.height;
    p.samples.resize(size_t(bytes / 4));
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        PrintFileError(shown, std::strerror(errno));
        return std::nullopt;
    }
    const size_t got = std::fread(p.samples.data(), 4, p.samples.size(), f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed || got != p.samples.size()) {
        PrintFileError(shown, failed ? std::strerror(errno) : "the file ended early");
        return std::nullopt;
    }
    // Turning the bytes round is its own inverse: the file's order becomes the machine's.
    RawFloatBytes(p, order);
    return p;
}

// Standard input copied into an anonymous file, for the readers that take a path; the path
// stays valid until the tool ends. Empty when that failed (reason says why).
std::string StandardInputInFile(std::string& reason) {
    InputBytes in = ReadInputBytes("-");
    if (!in.ok) {
        reason = in.reason;
        return {};
    }
    const int fd = memfd_create("standard input", MFD_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return {};
    }
    for (size_t at = 0; at < in.bytes.size();) {
        const ssize_t n = write(fd, in.bytes.data() + at, in.bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            reason = std::strerror(errno);
            close(fd);
            return {};
        }
        at += size_t(n);
    }
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

int RunImport(const Invocation& inv) {
    const auto option = [&](const char* name) -> const std::string* {
        const auto it = inv.options.find(name);
        return it == inv.options.end() ? nullptr : &it->second;
    };
    std::optional<PictureSize> size;
    if (const std::string* text = option("size")) {
        size = ParsePictureSize(*text);
        if (!size)
            return UsageError("import: --size must be WxH, two whole numbers of at least 1");
    }
    std::optional<int64_t> west, north;
    for (auto [name, into] : {std::pair{"west", &west}, std::pair{"north", &north}})
        if (const std::string* text = option(name)) {
            *into = ParseWholeNumber(*text, INT32_MIN, INT32_MAX);
            if (!*into)
                return UsageError(std::string("import: --") + name + " must be a whole number");
        }
    std::optional<HeightRange> range;
    if (const std::string* text = option("range")) {
        range = ParseHeightRange(*text);
        if (!range)
            return UsageError("import: --range must be offset or MIN:MAX with MIN < MAX");
    }
    std::optional<ByteOrder> order;
    if (const std::string* text = option("byte-order")) {
        order = ParseByteOrder(*text);
        if (!order)
            return UsageError("import: --byte-order must be little or big");
    }
    std::optional<HeightmapFormat> rawFormat;
    if (const std::string* text = option("format")) {
        rawFormat = HeightmapFormatNamed(*text);
        if (!rawFormat || !IsRawFormat(*rawFormat))
            return UsageError("import: --format must be raw16 or raw32 (other files tell "
                              "their own format)");
    }
    std::optional<PictureLayout> layout;
    if (option("flip-x") || option("flip-y"))
        layout = PictureLayout{option("flip-x") != nullptr, option("flip-y") != nullptr};
    int fromStandardInput = IsStandardStream(inv.positionals[0]);
    for (const char* name : {"texture", "rotation", "hole"})
        if (const std::string* text = option(name))
            fromStandardInput += IsStandardStream(*text);
    if (fromStandardInput > 1)
        return UsageError("import: only one picture can come from standard input");

    const std::string& in = inv.positionals[0];
    const std::string shown = ShownPath(in, false);
    // What an export wrote beside the file gives what no option says.
    std::optional<HeightmapSidecar> sidecar;
    if (!IsStandardStream(in)) {
        const std::string sidecarPath = SidecarPathOf(in);
        std::error_code ec;
        if (std::filesystem::is_regular_file(sidecarPath, ec)) {
            const InputBytes text = ReadInputBytes(sidecarPath);
            if (!text.ok) {
                PrintFileError(sidecarPath, text.reason);
                return kExitFailed;
            }
            SidecarParse parsed = ParseSidecarJson(text.bytes);
            if (!parsed.sidecar) {
                PrintFileError(sidecarPath, "not a heightmap sidecar: " + parsed.error);
                return kExitFailed;
            }
            sidecar = parsed.sidecar;
        }
    }
    if (sidecar) {
        if (!range && !sidecar->range.empty()) {
            range = ParseHeightRange(sidecar->range);
            if (!range) {
                PrintFileError(SidecarPathOf(in), "not a heightmap sidecar: its range \"" +
                                                      sidecar->range + "\" is not a range");
                return kExitFailed;
            }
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
    const std::optional<HeightmapFormat> suffixFormat = HeightmapFormatOfPath(in, MapLayer::Height);
    const bool rawNamed = rawFormat || (suffixFormat && IsRawFormat(*suffixFormat));
    rawFormat = rawFormat.value_or(suffixFormat == HeightmapFormat::Raw32 ? HeightmapFormat::Raw32
                                                                          : HeightmapFormat::Raw16);

    // Standard input is copied into a file, which the float readers need.
    std::string path = in;
    if (IsStandardStream(in)) {
        std::string reason;
        path = StandardInputInFile(reason);
        if (path.empty()) {
            PrintFileError(shown, reason);
            return kExitFailed;
        }
    }
    HeightSource source;
    TerminalProgress progress("importing " + in);
    const HeightFileKind kind = KindOfHeightFile(FirstBytes(path));
    std::error_code ec;
    const uint64_t fileBytes = std::filesystem::file_size(path, ec);
    const bool isRaster = kind == HeightFileKind::Other && !rawNamed && !size && !sidecar && !ec &&
                          IsRaster(path);
    if (kind == HeightFileKind::Exr || kind == HeightFileKind::Tiff || isRaster) {
        HeightReadResult read = ReadFloatHeights(path, kind, progress.callback());
        if (!read.source) {
            PrintFileError(shown, read.error);
            return kExitFailed;
        }
        source = std::move(*read.source);
    } else {
        // A PNG, or raw samples of the size given or recorded.
        std::optional<PictureSize> rawSize;
        const int sampleBytes = *rawFormat == HeightmapFormat::Raw32 ? 4 : 2;
        if (kind == HeightFileKind::Other && !ec) {
            if (size)
                rawSize = RawPictureSize(fileBytes, *size, sampleBytes).value_or(*size);
            else if (sidecar)
                rawSize = sidecar->picture;
        }
        if (kind == HeightFileKind::Other && rawSize && sampleBytes == 4) {
            const uint64_t expected = uint64_t(rawSize->width) * uint64_t(rawSize->height) * 4;
            if (uint64_t(rawSize->width) * uint64_t(rawSize->height) > uint64_t(kMaxGridCells) ||
                fileBytes != expected) {
                PrintFileError(shown, std::to_string(fileBytes) + " bytes are not " +
                                          std::to_string(rawSize->width) + " x " +
                                          std::to_string(rawSize->height) +
                                          " 32-bit samples (" + std::to_string(expected) +
                                          " bytes)");
                return kExitFailed;
            }
            source.floats =
                ReadRawFloats(path, shown, *rawSize, fileBytes, order.value_or(ByteOrder::Little));
            if (!source.floats)
                return kExitFailed;
        } else {
            source.samples = ReadPicture(path, rawSize, order.value_or(ByteOrder::Little), shown);
            if (!source.samples)
                return kExitFailed;
        }
    }
    std::optional<GrayPicture> layers[3];
    const char* layerOptions[3] = {"texture", "rotation", "hole"};
    for (int i = 0; i < 3; ++i) {
        const std::string* layerPath = option(layerOptions[i]);
        if (!layerPath)
            continue;
        layers[i] = ReadPicture(*layerPath, std::nullopt);
        if (!layers[i])
            return kExitFailed;
    }

    HeightmapImportOptions o;
    o.range = range.value_or(HeightRange{});
    o.layout = layout;
    o.mapSize = size ? size : sidecar ? std::optional<PictureSize>(sidecar->map) : std::nullopt;
    o.west = west;
    o.north = north;
    o.clampOutside = option("clamp") != nullptr;
    const HeightmapImportResult made =
        MapFromHeightmap(source, layers[0] ? &*layers[0] : nullptr,
                         layers[1] ? &*layers[1] : nullptr, layers[2] ? &*layers[2] : nullptr, o);
    if (!made.map) {
        const std::string* culprit = made.badLayer == MapLayer::Texture    ? option("texture")
                                     : made.badLayer == MapLayer::Rotation ? option("rotation")
                                     : made.badLayer == MapLayer::Hole     ? option("hole")
                                                                           : nullptr;
        PrintFileError(culprit ? ShownPath(*culprit, false) : shown,
                       made.error + (made.outside > 0 ? " (--clamp clamps them)" : ""));
        return kExitFailed;
    }
    if (made.outside > 0)
        std::fprintf(stderr, "elevdump: %lld heights beyond the stored range clamped\n",
                     static_cast<long long>(made.outside));
    // The map's text is formatted on every core while it is written, never whole.
    const CellGrid& map = *made.map;
    const bool saved = SaveOutputFrom(inv.positionals[1], [&map](const TextPieceWriter& write) {
        return StreamElevdump(map, DefaultFileThreads(), write);
    });
    return saved ? kExitOk : kExitFailed;
}

} // namespace elev::cli
