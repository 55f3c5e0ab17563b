#pragma once

#include <string>
#include <string_view>

namespace elev::cli {

// The editor joins message lines with CR LF; a terminal wants plain newlines.
std::string ForTerminal(std::string_view message);

// Prints a message on stderr, ending it with one newline.
void PrintError(std::string_view message);

} // namespace elev::cli
