#pragma once

#include <string>

namespace elev::cli {

// The name "-" stands for standard input.
inline bool IsStandardStream(const std::string& path) {
    return path == "-";
}

struct InputBytes {
    bool ok = false;
    std::string bytes;
    std::string reason; // the system's reason when !ok
};

// The whole content of a file, or of standard input for "-".
InputBytes ReadInputBytes(const std::string& path);

// Why a path that the editor's intake would not open cannot be read, in the system's words
// ("No such file or directory", "Is a directory", ...).
std::string OpenFailureReason(const std::string& path);

// Standard input copied into an anonymous file, for readers that take only a path to a plain
// file; the path stays valid until the process ends. Empty when that failed (reason says why).
std::string StandardInputAsFile(std::string& reason);

} // namespace elev::cli
