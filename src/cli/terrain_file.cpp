#include "cli/terrain_file.h"

#include "formats/elevdump_reader.h"
#include "formats/fragment_reader.h"
#include "formats/text_file.h"
#include "formats/text_kind.h"

namespace elev::cli {

TerrainFileOutcome ReadTerrainFile(const std::string& path) {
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

} // namespace elev::cli
