#include "cli/save_output.h"

#include "cli/input_file.h"
#include "cli/output_name.h"
#include "cli/terminal_text.h"
#include "formats/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace elev::cli {

namespace {

std::string SaveFailureReason(const SaveOutcome& outcome) {
    if (outcome.wrongPath && outcome.errorNumber == 0)
        return "a file is not saved straight into the root folder";
    if (outcome.wrongPath)
        return std::strerror(ENOENT);
    return std::strerror(outcome.errorNumber);
}

} // namespace

// The names lead to whatever the descriptor holds, and a save would replace a file there,
// losing what the shell had written to it or opened it to append to: the tool writes its own
// descriptor instead.
bool NamesStandardOutput(const std::string& path) {
    return IsStandardStream(path) || path == "/dev/stdout" || path == "/dev/fd/1" ||
           path == "/proc/self/fd/1";
}

bool SaveOutput(const std::string& path, std::string_view text) {
    return SaveOutputFrom(path, [text](const TextPieceWriter& write) { return write(text); });
}

bool SaveOutputFrom(const std::string& path, const TextPieces& pieces) {
    if (NamesStandardOutput(path)) {
        const int error = std::fflush(stdout) == 0 ? WriteTextPieces(STDOUT_FILENO, pieces)
                                                   : (errno != 0 ? errno : EIO);
        if (error == 0)
            return true;
        PrintFileError(ShownPath(path, true), std::strerror(error));
        return false;
    }
    if (const std::optional<std::string> problem = OutputNameProblem(path)) {
        PrintFileError(ShownPath(path, true), *problem);
        return false;
    }
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // Without a current folder the path stays as given and the save judges it.
    const SaveOutcome outcome = SaveTextFileFrom(ec ? path : absolute.string(), pieces);
    if (!outcome.ok) {
        PrintFileError(path, SaveFailureReason(outcome));
        return false;
    }
    return true;
}

bool FlushStandardOutput() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    PrintFileError(ShownPath("-", true), std::strerror(errno ? errno : EIO));
    return false;
}

} // namespace elev::cli
