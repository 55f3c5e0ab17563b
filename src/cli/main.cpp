/*
 * Turns the command line into one subcommand run and an exit status. main() first prepares the
 * descriptors and the temp-file clean-up, then Run() parses the arguments, answers help and
 * version itself, applies --threads and passes the invocation to the matching function. After a
 * normal return or a bad_alloc, standard output is flushed, which can still turn a success into a
 * failure.
 */
#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/save_output.h"
#include "cli/terminal_text.h"
#include "formats/temp_files.h"
#include "model/work_threads.h"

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
    if (inv.command == "version") {
        std::fputs("elevdump " ELEVDUMP_VERSION "\n", stdout);
        return kExitOk;
    }
    // Set before the dispatch so that the subcommand's work finds the thread count in place. Help
    // and version have returned by now, so a --threads value given with them is not checked here.
    if (const auto it = inv.options.find("threads"); it != inv.options.end()) {
        const auto n = elev::ParseWholeNumber(it->second, 1, 1024);
        if (!n)
            return UsageError(inv.command + ": --threads must be a whole number from 1 to 1024");
        elev::SetWorkThreads(unsigned(*n));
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
    if (inv.command == "export")
        return RunExport(inv);
    if (inv.command == "import")
        return RunImport(inv);
    return UsageError("unknown command '" + inv.command + "'");
}

} // namespace

int main(int argc, char** argv) {
    HoldStandardDescriptors();
    elev::RemoveTempFilesOnSignals();
    // Stays at failed when bad_alloc cuts Run() short before it returns a status.
    int status = kExitFailed;
    try {
        status = Run(argc, argv);
    } catch (const std::bad_alloc&) {
        // A map or a text to write that does not fit in the free memory; nothing was written.
        PrintError("elevdump: there is not enough free memory for this.");
    }
    // Output that standard output did not take is a failure, as a failed file write is.
    if (!FlushStandardOutput() && status == kExitOk)
        status = kExitFailed;
    // A status of 1 or 2 is kept when the flush fails too; only 0 becomes 1.
    return status;
}
