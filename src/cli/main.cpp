#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/terminal_text.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

using namespace elev::cli;

namespace {

int Run(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const ParseOutcome parsed = ParseCommandLine(args);
    if (!parsed.invocation)
        return UsageError(parsed.error);
    const Invocation& inv = *parsed.invocation;
    if (inv.command == "help") {
        std::fputs(UsageText(), stdout);
        std::fputs("\n", stdout);
        std::fputs(HelpText(), stdout);
        return kExitOk;
    }
    if (inv.command == "info")
        return RunInfo(inv);
    if (inv.command == "cell")
        return RunCell(inv);
    if (inv.command == "render")
        return RunRender(inv);
    if (inv.command == "resave")
        return RunResave(inv);
    if (inv.command == "cut")
        return RunCut(inv);
    if (inv.command == "generate")
        return RunGenerate(inv);
    return UsageError("unknown subcommand '" + inv.command + "'");
}

} // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // A map or a text to write that does not fit in the free memory; nothing was written.
        PrintError("There is not enough free memory for this.");
        return kExitFailed;
    }
}
