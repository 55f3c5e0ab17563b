#pragma once

#include <string>

namespace elev::cli {

// The name "-" stands for standard input.
inline bool IsStandardStream(const std::string& path) {
    return path == "-";
}

// Why a path that the editor's intake would not open cannot be read, in the system's words
// ("No such file or directory", "Is a directory", ...).
std::string OpenFailureReason(const std::string& path);

// Fills whichever of descriptors 0, 1 and 2 the tool was started without with a stand-in that
// refuses every read and write, as the missing stream would, so that no file the tool opens
// takes its place: output meant for a closed standard output then fails instead of going into
// that file. Run first thing.
void HoldStandardDescriptors();

} // namespace elev::cli
