/*
 * Builds an elevdump map from a heightmap picture and optional pictures for texture, rotation and
 * holes. RunImport checks the options and passes those not given on as empty optionals, so that
 * ImportHeightmap can tell a missing option from a chosen value. At most one picture may come from
 * standard input, and the request records which one. The finished map is then streamed to the
 * output.
 */
#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/save_output.h"
#include "cli/terminal_progress.h"
#include "cli/terminal_text.h"
#include "formats/elevdump_file_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/heightmap_import.h"

#include <cstdio>

namespace elev::cli {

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
    // One pass handles both names, each paired with a pointer to the optional it fills, so the
    // limits and messages stay the same for the two.
    for (auto [name, into] : {std::pair{"west", &west}, std::pair{"north", &north}})
        if (const std::string* text = option(name)) {
            *into = ParseWholeNumber(*text, INT32_MIN, INT32_MAX);
            if (!*into && IsWholeNumberText(*text))
                return UsageError(std::string("import: --") + name +
                                  " is out of range: cells run from -2147483648 to 2147483647");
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
    // Either flag sets both fields: --flip-x alone gives {true, false}. With neither flag the
    // layout stays empty, which is not the same as {false, false}.
    if (option("flip-x") || option("flip-y"))
        layout = PictureLayout{option("flip-x") != nullptr, option("flip-y") != nullptr};
    // Counts by adding bools; two pictures cannot share one stream.
    int fromStandardInput = IsStandardStream(inv.positionals[0]);
    for (const char* name : {"texture", "rotation", "hole"})
        if (const std::string* text = option(name))
            fromStandardInput += IsStandardStream(*text);
    if (fromStandardInput > 1)
        return UsageError("import: only one picture can come from standard input");

    const std::string& in = inv.positionals[0];
    HeightmapImportRequest request;
    request.size = size;
    request.west = west;
    request.north = north;
    request.range = range;
    request.byteOrder = order;
    request.rawFormat = rawFormat;
    request.layout = layout;
    request.clampOutside = option("clamp") != nullptr;
    // Standard input is read by the import itself, only as far as it needs.
    request.heights = in;
    request.shownHeights = ShownPath(in, false);
    // The number picks the picture that is read from the stream: 0 for the heights, 1 to 3 for the
    // texture, rotation and hole pictures.
    if (IsStandardStream(in))
        request.standardInput = 0;
    // Must list the slots in the order of layerOptions, as one index serves both: "--rotation -"
    // has i = 1, so it fills request.rotations and sets standardInput to 2.
    std::optional<std::string>* layerSlots[3] = {&request.textures, &request.rotations,
                                                 &request.holes};
    const char* layerOptions[3] = {"texture", "rotation", "hole"};
    for (int i = 0; i < 3; ++i)
        if (const std::string* given = option(layerOptions[i])) {
            *layerSlots[i] = *given;
            if (IsStandardStream(*given))
                request.standardInput = i + 1;
        }

    HeightmapImportOutcome made;
    {
        TerminalProgress progress("importing " + ShownPath(in, false));
        made = ImportHeightmap(request, progress.callback());
    }
    if (!made.map) {
        // Shows a bare "-" in the same form as the progress text does for standard input.
        const std::string culprit =
            IsStandardStream(made.culprit) ? ShownPath("-", false) : made.culprit;
        PrintFileError(culprit, made.error + (made.outside > 0 ? " (--clamp clamps them)" : ""));
        return kExitFailed;
    }
    // Reached only when a map was made, so these heights were clamped and not refused.
    if (made.outside > 0)
        std::fprintf(stderr, "elevdump: %lld heights beyond the stored range clamped\n",
                     static_cast<long long>(made.outside));
    // The map's text is formatted on every core while it is written, never whole.
    const CellGrid& map = *made.map;
    // The lambda holds map by reference, so made must outlive the save.
    const bool saved = SaveOutputFrom(inv.positionals[1], [&map](const TextPieceWriter& write) {
        return StreamElevdump(map, DefaultFileThreads(), write);
    });
    return saved ? kExitOk : kExitFailed;
}

} // namespace elev::cli
