#include "cli/save_output.h"

#include "cli/terminal_text.h"
#include "formats/text_file.h"

#include <filesystem>
#include <system_error>

namespace elev::cli {

bool SaveOutput(const std::string& path, std::string_view text) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // Without a current folder the path stays as given and the save judges it.
    const SaveOutcome outcome = SaveTextFile(ec ? path : absolute.string(), text);
    if (!outcome.ok) {
        PrintError(SaveFailureMessage(outcome));
        return false;
    }
    return true;
}

} // namespace elev::cli
