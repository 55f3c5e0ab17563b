/*
 * Prints a command-line mistake to stderr and returns the matching exit code.
 */
#include "cli/commands.h"

#include <cstdio>

namespace elev::cli {

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "elevdump: %s\nTry 'elevdump --help'.\n", problem.c_str());
    return kExitUsage;
}

} // namespace elev::cli
