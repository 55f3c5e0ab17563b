#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/save_output.h"
#include "cli/terminal_text.h"
#include "formats/elevdump_file_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/heightmap.h"
#include "formats/png_image.h"
#include "model/grid_bounds.h"

#include <cstring>

namespace elev::cli {

namespace {

struct PictureSize {
    int32_t width = 0, height = 0;
};

std::optional<PictureSize> ParseSize(const std::string& text) {
    const size_t x = text.find('x');
    if (x == std::string::npos)
        return std::nullopt;
    const auto w = ParseWholeNumber(text.substr(0, x), 1, INT32_MAX);
    const auto h = ParseWholeNumber(text.substr(x + 1), 1, INT32_MAX);
    if (!w || !h)
        return std::nullopt;
    return PictureSize{int32_t(*w), int32_t(*h)};
}

bool LooksLikePng(const std::string& bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0;
}

// Reads one picture given on the command line; prints why when it cannot.
std::optional<GrayPicture> ReadPicture(const std::string& path,
                                       const std::optional<PictureSize>& rawSize) {
    const std::string shown = ShownPath(path, false);
    InputBytes in = ReadInputBytes(path);
    if (!in.ok) {
        PrintFileError(shown, in.reason);
        return std::nullopt;
    }
    if (!LooksLikePng(in.bytes)) {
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
        return PictureFromRaw(in.bytes, rawSize->width, rawSize->height);
    }
    PngDecodeResult png = DecodeGrayPng(in.bytes, kMaxGridCells);
    if (!png.ok) {
        PrintFileError(shown, png.error);
        return std::nullopt;
    }
    return std::move(png.picture);
}

} // namespace

int RunImport(const Invocation& inv) {
    const auto option = [&](const char* name) -> const std::string* {
        const auto it = inv.options.find(name);
        return it == inv.options.end() ? nullptr : &it->second;
    };
    std::optional<PictureSize> size;
    if (const std::string* text = option("size")) {
        size = ParseSize(*text);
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
    HeightRange range;
    if (const std::string* text = option("range")) {
        const auto parsed = ParseHeightRange(*text);
        if (!parsed)
            return UsageError("import: --range must be offset or MIN:MAX with MIN < MAX");
        range = *parsed;
    }
    int fromStandardInput = IsStandardStream(inv.positionals[0]);
    for (const char* name : {"texture", "rotation", "hole"})
        if (const std::string* text = option(name))
            fromStandardInput += IsStandardStream(*text);
    if (fromStandardInput > 1)
        return UsageError("import: only one picture can come from standard input");

    const std::optional<GrayPicture> heights = ReadPicture(inv.positionals[0], size);
    if (!heights)
        return kExitFailed;
    if (size && (size->width != heights->width || size->height != heights->height)) {
        PrintFileError(ShownPath(inv.positionals[0], false),
                       "the picture is " + std::to_string(heights->width) + " x " +
                           std::to_string(heights->height) + ", not the --size given");
        return kExitFailed;
    }
    MapPictures pictures;
    pictures.heights = &*heights;
    std::optional<GrayPicture> layers[3];
    const char* layerOptions[3] = {"texture", "rotation", "hole"};
    const GrayPicture** slots[3] = {&pictures.textures, &pictures.rotations, &pictures.holes};
    for (int i = 0; i < 3; ++i) {
        const std::string* path = option(layerOptions[i]);
        if (!path)
            continue;
        layers[i] = ReadPicture(*path, std::nullopt);
        if (!layers[i])
            return kExitFailed;
        *slots[i] = &*layers[i];
    }

    // Centred on cell (0, 0): cells -(W / 2) .. W - 1 - W / 2 on each axis.
    const int64_t w = heights->width, h = heights->height;
    const MapFromPicturesResult made =
        MapFromPictures(pictures, range, west.value_or(w - 1 - w / 2), north.value_or(h - 1 - h / 2));
    if (!made.map) {
        const std::string* culprit = made.badLayer == MapLayer::Texture    ? option("texture")
                                     : made.badLayer == MapLayer::Rotation ? option("rotation")
                                     : made.badLayer == MapLayer::Hole     ? option("hole")
                                                                           : nullptr;
        PrintFileError(ShownPath(culprit ? *culprit : inv.positionals[0], false), made.error);
        return kExitFailed;
    }
    // The map's text is formatted on every core while it is written, never whole.
    const CellGrid& map = *made.map;
    const bool saved = SaveOutputFrom(inv.positionals[1], [&map](const TextPieceWriter& write) {
        return StreamElevdump(map, DefaultFileThreads(), write);
    });
    return saved ? kExitOk : kExitFailed;
}

} // namespace elev::cli
