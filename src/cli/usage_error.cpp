#include "cli/commands.h"

#include <cstdio>

namespace elev::cli {

int UsageError(const std::string& problem) {
    std::fprintf(stderr, "elevdump: %s\n%s", problem.c_str(), UsageText());
    return kExitUsage;
}

} // namespace elev::cli
