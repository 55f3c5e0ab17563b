#pragma once

#include "formats/text_file.h"

#include <string>
#include <string_view>

namespace elev::cli {

// Writes a text file through the editor's save, after making the path absolute so that a
// bare name lands in the current folder. On failure prints the editor's save-failure
// message and returns false.
bool SaveOutput(const std::string& path, std::string_view text);

// SaveOutput for a text handed over piece by piece while it is made.
bool SaveOutputFrom(const std::string& path, const TextPieces& pieces);

} // namespace elev::cli
