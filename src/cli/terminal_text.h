#pragma once

#include <string>
#include <string_view>

namespace elev::cli {

// The editor joins message lines with CR LF; a terminal wants plain newlines.
std::string ForTerminal(std::string_view message);

// Prints a message on stderr, ending it with one newline.
void PrintError(std::string_view message);

// How a path is named in messages: "-" is standard input or standard output.
std::string ShownPath(const std::string& path, bool output);

// Prints "elevdump: PATH: reason" on stderr, the reason's lines joined into one.
void PrintFileError(std::string_view shownPath, std::string_view reason);

} // namespace elev::cli
