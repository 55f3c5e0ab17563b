#include "cli/save_output.h"

#include "cli/terminal_text.h"
#include "formats/text_file.h"

#include <filesystem>
#include <system_error>

namespace elev::cli {

bool SaveOutput(const std::string& path, std::string_view text) {
    return SaveOutputFrom(path, [text](const TextPieceWriter& write) { return write(text); });
}

bool SaveOutputFrom(const std::string& path, const TextPieces& pieces) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // Without a current folder the path stays as given and the save judges it.
    const SaveOutcome outcome = SaveTextFileFrom(ec ? path : absolute.string(), pieces);
    if (!outcome.ok) {
        PrintError(SaveFailureMessage(outcome));
        return false;
    }
    return true;
}

} // namespace elev::cli
