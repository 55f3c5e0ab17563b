#pragma once

// Texts shared by the whole-text and the chunked fragment readers.

#include <cstdint>
#include <string>

namespace elev::fragment_text {

inline std::string NotRead(const std::string& what) {
    return "The fragment was not read: " + what;
}

inline std::string LineText(int64_t line) {
    return "line " + std::to_string(line);
}

} // namespace elev::fragment_text
