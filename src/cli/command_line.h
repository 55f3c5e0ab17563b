#pragma once

#include "model/number_text.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace elev::cli {

// One run of the tool as the command line asks for it: the subcommand, its positional
// arguments in order, and its options (each "--name value" or "--name=value"; an option
// without a value, such as --relief, is there with an empty value).
struct Invocation {
    std::string command; // "help" for --help, "version" for --version
    std::vector<std::string> positionals;
    std::map<std::string, std::string> options;
};

struct ParseOutcome {
    std::optional<Invocation> invocation;
    std::string error; // the usage problem when there is no invocation
};

// Checks the subcommand, the number of positional arguments and the option names.
// Values are checked by the subcommands themselves.
ParseOutcome ParseCommandLine(const std::vector<std::string>& args);

// Whole numbers are read by ParseWholeNumber and IsWholeNumberText (model/number_text.h).

// The one-line-per-subcommand synopsis at the head of --help.
const char* UsageText();

// The synopsis with a description of every subcommand and option, for --help.
const char* HelpText();

} // namespace elev::cli
