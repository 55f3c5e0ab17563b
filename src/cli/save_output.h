#pragma once

#include "formats/text_file.h"

#include <string>
#include <string_view>

namespace elev::cli {

// Writes a file through the editor's save, after making the path absolute so that a bare
// name lands in the current folder; "-", "/dev/stdout", "/dev/fd/1" and "/proc/self/fd/1"
// write to standard output. On failure prints "elevdump: PATH: reason" with the system's
// reason and returns false.
bool SaveOutput(const std::string& path, std::string_view bytes);

// "-" and the names the system gives standard output, which SaveOutput writes to the tool's
// own descriptor.
bool NamesStandardOutput(const std::string& path);

// Prints the reason when standard output could not take everything written to it; false
// then. Run once before the tool ends.
bool FlushStandardOutput();

// SaveOutput for a text handed over piece by piece while it is made.
bool SaveOutputFrom(const std::string& path, const TextPieces& pieces);

} // namespace elev::cli
