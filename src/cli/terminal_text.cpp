#include "cli/terminal_text.h"

#include <cstdio>

namespace elev::cli {

std::string ForTerminal(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n')
            continue;
        out += message[i];
    }
    return out;
}

void PrintError(std::string_view message) {
    std::string text = ForTerminal(message);
    if (text.empty() || text.back() != '\n')
        text += '\n';
    std::fputs(text.c_str(), stderr);
}

} // namespace elev::cli
