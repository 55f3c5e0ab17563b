#include "cli/terrain_file.h"

#include "cli/terminal_text.h"
#include "formats/elevdump_reader.h"
#include "formats/fragment_reader.h"
#include "formats/text_file.h"
#include "formats/text_kind.h"

#include <new>

namespace elev::cli {

namespace {

TerrainFileOutcome ReadWhole(const std::string& path) {
    FileTextResult text = ReadFileText(path);
    if (!text.ok)
        return {std::nullopt, text.error.empty() ? std::string(kCantOpenMessage) : text.error};

    switch (DetectTextKind(text.text)) {
    case TextKind::Neither:
        return {std::nullopt, kNotElevdumpMessage};
    case TextKind::Elevdump: {
        ElevdumpReadResult read = ReadElevdump(text.text);
        if (!read.grid)
            return {std::nullopt, read.error};
        return {TerrainFile{false, std::move(*read.grid)}, {}};
    }
    case TextKind::Fragment: {
        FragmentReadResult read = ReadFragment(text.text);
        if (!read.block)
            return {std::nullopt, read.error};
        return {TerrainFile{true, std::move(*read.block)}, {}};
    }
    }
    return {std::nullopt, kNotElevdumpMessage};
}

} // namespace

TerrainFileOutcome ReadTerrainFile(const std::string& path) {
    try {
        return ReadWhole(path);
    } catch (const std::bad_alloc&) {
        // The text, or the grid read from it, does not fit in the free memory.
        return {std::nullopt, std::string(kNoMemoryMessage)};
    }
}

std::optional<TerrainFile> ReadTerrainFileOrReport(const std::string& path) {
    TerrainFileOutcome read = ReadTerrainFile(path);
    if (!read.file)
        PrintError(read.message);
    return std::move(read.file);
}

} // namespace elev::cli
