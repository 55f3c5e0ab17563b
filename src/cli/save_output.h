#pragma once

#include <string>
#include <string_view>

namespace elev::cli {

// Writes a text file through the editor's save, after making the path absolute so that a
// bare name lands in the current folder. On failure prints the editor's save-failure
// message and returns false.
bool SaveOutput(const std::string& path, std::string_view text);

} // namespace elev::cli
