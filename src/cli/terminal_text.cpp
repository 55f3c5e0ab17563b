/*
 * Prepares messages and paths for stderr and prints them; PrintError() keeps a message's line
 * breaks, while PrintFileError() folds them away to give one line per failure.
 */
#include "cli/terminal_text.h"

#include <cstdio>

namespace elev::cli {

std::string ForTerminal(std::string_view message) {
    std::string out;
    out.reserve(message.size());
    for (size_t i = 0; i < message.size(); ++i) {
        // Only a CR directly before an LF is dropped, so "a\r\nb" becomes "a\nb" and a lone CR
        // stays.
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

std::string ShownPath(const std::string& path, bool output) {
    if (path == "-")
        return output ? "standard output" : "standard input";
    return path;
}

void PrintFileError(std::string_view shownPath, std::string_view reason) {
    std::string line = "elevdump: " + std::string(shownPath) + ": ";
    // Marks the end of the prefix, so that trimming blanks cannot eat the one after the colon.
    const size_t head = line.size();
    for (size_t i = 0; i < reason.size(); ++i) {
        if (reason[i] != '\r' && reason[i] != '\n') {
            line += reason[i];
            continue;
        }
        // A line break, with the blanks around it, becomes one blank.
        while (line.size() > head && line.back() == ' ')
            line.pop_back();
        while (i + 1 < reason.size() &&
               (reason[i + 1] == '\r' || reason[i + 1] == '\n' || reason[i + 1] == ' '))
            ++i;
        // A break at the very end adds nothing. Elsewhere "bad \r\n row" comes out as "bad row".
        if (i + 1 < reason.size())
            line += ' ';
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

} // namespace elev::cli
