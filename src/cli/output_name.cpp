/*
 * Judges an output path by its text first and asks the file system only when the text passes.
 */
#include "cli/output_name.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace elev::cli {

std::optional<std::string> OutputNameProblem(const std::string& path) {
    if (path.empty())
        return "an empty name names no file";
    if (path.back() == '/')
        return "the name ends in '/', so it names a folder, not a file";
    // For "maps/.." last is ".."; without a slash it is the whole path.
    const size_t slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last == "." || last == "..")
        return "'" + last + "' names a folder, not a file";
    struct stat st {};
    // A failed stat() is no problem here, since a new file does not exist yet.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        return std::string(std::strerror(EISDIR));
    return std::nullopt;
}

} // namespace elev::cli
