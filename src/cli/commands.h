#pragma once

#include "cli/command_line.h"

namespace elev::cli {

// Each returns the tool's exit status: 0 done, 1 failed, 2 usage error.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

int RunInfo(const Invocation& inv);
int RunCell(const Invocation& inv);
int RunRender(const Invocation& inv);
int RunResave(const Invocation& inv);
int RunCut(const Invocation& inv);
int RunGenerate(const Invocation& inv);
int RunExport(const Invocation& inv);
int RunImport(const Invocation& inv);

// Prints the usage problem on one line and where to find the usage on stderr; returns
// kExitUsage.
int UsageError(const std::string& problem);

} // namespace elev::cli
