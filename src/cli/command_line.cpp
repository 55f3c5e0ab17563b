#include "cli/command_line.h"

#include <algorithm>
#include <charconv>

namespace elev::cli {

namespace {

struct CommandShape {
    const char* name;
    size_t positionals;
    std::vector<std::string> options;
};

const std::vector<CommandShape>& Commands() {
    static const std::vector<CommandShape> commands = {
        {"info", 1, {}},   {"cell", 3, {}}, {"render", 2, {"mode", "zero"}},
        {"resave", 2, {}}, {"cut", 6, {}},  {"generate", 1, {"pages-x", "pages-y", "seed"}},
    };
    return commands;
}

bool IsOption(const std::string& arg) {
    return arg.size() > 2 && arg.compare(0, 2, "--") == 0;
}

} // namespace

ParseOutcome ParseCommandLine(const std::vector<std::string>& args) {
    if (args.empty())
        return {std::nullopt, "no subcommand given"};
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        if (args.size() > 1)
            return {std::nullopt, "--help takes no arguments"};
        return {Invocation{"help", {}, {}}, {}};
    }
    const auto& commands = Commands();
    const auto shape = std::find_if(commands.begin(), commands.end(),
                                    [&](const CommandShape& c) { return args[0] == c.name; });
    if (shape == commands.end())
        return {std::nullopt, "unknown subcommand '" + args[0] + "'"};

    Invocation inv;
    inv.command = shape->name;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!IsOption(arg)) {
            inv.positionals.push_back(arg);
            continue;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> value;
        if (const size_t eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (std::find(shape->options.begin(), shape->options.end(), name) == shape->options.end())
            return {std::nullopt, inv.command + ": unknown option '--" + name + "'"};
        if (!value) {
            if (i + 1 >= args.size())
                return {std::nullopt, inv.command + ": option '--" + name + "' needs a value"};
            value = args[++i];
        }
        if (!inv.options.emplace(name, *value).second)
            return {std::nullopt, inv.command + ": option '--" + name + "' given twice"};
    }
    if (inv.positionals.size() != shape->positionals)
        return {std::nullopt, inv.command + ": expected " + std::to_string(shape->positionals) +
                                  " argument(s), got " + std::to_string(inv.positionals.size())};
    return {std::move(inv), {}};
}

std::optional<int64_t> ParseWholeNumber(const std::string& text, int64_t lo, int64_t hi) {
    int64_t value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (text.empty() || ec != std::errc() || end != last || value < lo || value > hi)
        return std::nullopt;
    return value;
}

const char* UsageText() {
    return "usage: elevdump info FILE\n"
           "       elevdump cell FILE X Y\n"
           "       elevdump render FILE OUT.png [--mode gray|color|texture] [--zero N]\n"
           "       elevdump resave FILE OUT\n"
           "       elevdump cut FILE OUT X0 Y0 W H\n"
           "       elevdump generate OUT [--pages-x N] [--pages-y M] [--seed S]\n"
           "       elevdump --help\n";
}

const char* HelpText() {
    return "elevdump - show, draw, rewrite and make elevdump and fragment files\n"
           "\n"
           "  info FILE      An elevdump: its bounds as the editor's info line\n"
           "                 (\" N MaxY    W MaxX    E MinX    S MinY\").\n"
           "                 A fragment: \"fragment WxH\".\n"
           "  cell FILE X Y  The cell's HEIGHT TEXTURE ROTATION HOLE (height in hundredths,\n"
           "                 hole 0 or 1). For a fragment X and Y are its column i and row j.\n"
           "  render FILE OUT.png [--mode gray|color|texture] [--zero N]\n"
           "                 A PNG with one pixel per cell in the editor's colours, west to\n"
           "                 the left and north up. Mode: gray height, colour height (the\n"
           "                 default) or texture. N is the zero level of the colour mode in\n"
           "                 whole height units, -327..327 (default 0).\n"
           "  resave FILE OUT\n"
           "                 Reads FILE and writes it again to OUT as the editor saves it.\n"
           "                 A bare OUT name is taken in the current folder.\n"
           "  cut FILE OUT X0 Y0 W H\n"
           "                 Writes the W x H cells whose south-east corner is (X0, Y0) as a\n"
           "                 fragment file, as the editor's Copy and \"Save copied as\n"
           "                 fragment\" do.\n"
           "  generate OUT [--pages-x N] [--pages-y M] [--seed S]\n"
           "                 Makes a sample elevdump of N x M pages (128 x 128 cells each;\n"
           "                 default 3 x 2, at most 16 x 16) with hills, a valley below zero,\n"
           "                 a plateau, holes and textures that follow height and slope. The\n"
           "                 same seed (0..4294967295, default 1) always gives the same map.\n"
           "  --help         This text.\n"
           "\n"
           "Exit status: 0 done, 1 the file could not be read or written or the cell is\n"
           "outside it, 2 a usage error.\n";
}

} // namespace elev::cli
