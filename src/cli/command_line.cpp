/*
 * Turns the argument list into an Invocation, or into an error text when it does not fit.
 * Commands() is the table of what each command takes; ParseCommandLine looks the command up there,
 * builds a CLI11 parser from its row and copies the results out by position and by name. The
 * checks here stop at the shape of the line: whether a value is a number or within range is left
 * to the command's own function. UsageText and HelpText are written by hand and not derived from
 * the table.
 */
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace elev::cli {

namespace {

// One row of the command table. Option and flag names carry no dashes, as ParseCommandLine adds
// them, and the bare name is also the key in Invocation::options that the commands look up.
// Because flags has a default, a row with three parts takes none.
struct CommandShape {
    const char* name;
    std::vector<const char*> positionals;
    std::vector<const char*> options;
    std::vector<const char*> flags = {}; // options without a value
};

// The order of the positionals is a contract with the command functions, which read them by index:
// in cut, X0 comes third and so is positionals[2]. The table is built on the first call and then
// kept, so the reference stays valid between calls.
const std::vector<CommandShape>& Commands() {
    static const std::vector<CommandShape> commands = {
        {"info", {"FILE"}, {}},
        {"cell", {"FILE", "X", "Y"}, {}},
        {"render",
         {"FILE", "OUT"},
         {"mode", "zero", "azimuth", "altitude", "z-factor", "contours"},
         {"relief", "multidirectional"}},
        {"resave", {"FILE", "OUT"}, {}},
        {"cut", {"FILE", "OUT", "X0", "Y0", "W", "H"}, {}},
        {"generate", {"OUT"}, {"pages-x", "pages-y", "seed"}},
        {"export",
         {"FILE", "OUT"},
         {"layer", "format", "range", "byte-order", "pad-to", "holes"},
         {"flip-x", "flip-y"}},
        {"import",
         {"IN", "OUT"},
         {"size", "west", "north", "range", "texture", "rotation", "hole", "format",
          "byte-order"},
         {"flip-x", "flip-y", "clamp"}},
    };
    return commands;
}

} // namespace

// Tries the cases from simplest to fullest: no arguments, a word that stands alone such as
// --version, an unknown command, help asked after a command, and last the full parse. Help after a
// command wins over mistakes in the rest, so cell --help works without FILE, X and Y. The result
// holds either an Invocation or an error text, not both.
ParseOutcome ParseCommandLine(const std::vector<std::string>& args) {
    if (args.empty())
        return {std::nullopt, "no command given"};
    const std::string& first = args[0];
    // Folds the spellings of each request into one name: -h, --help and help all become help. Null
    // means that a command from the table is expected.
    const char* alone = first == "--help" || first == "-h" || first == "help" ? "help"
                        : first == "--version" || first == "-V"               ? "version"
                                                                              : nullptr;
    if (alone != nullptr) {
        if (args.size() > 1)
            return {std::nullopt, first + " takes no arguments"};
        return {Invocation{alone, {}, {}}, {}};
    }
    const auto& commands = Commands();
    const auto shape = std::find_if(commands.begin(), commands.end(),
                                    [&](const CommandShape& c) { return args[0] == c.name; });
    // Only a word longer than one character that starts with a dash is called an option; a lone
    // "-" is reported as an unknown command.
    if (shape == commands.end())
        return {std::nullopt,
                (first.size() > 1 && first[0] == '-' ? "unknown option '" : "unknown command '") +
                    first + "'"};
    // "elevdump CMD --help" asks for the help as "elevdump --help" does.
    if (std::any_of(args.begin() + 1, args.end(),
                    [](const std::string& a) { return a == "--help" || a == "-h"; }))
        return {Invocation{"help", {}, {}}, {}};

    Invocation inv;
    inv.command = shape->name;
    // This parser serves one call and knows one command, so an option of another command, such as
    // --seed with info, is refused.
    CLI::App app(shape->name);
    // The empty call removes the help flag that CLI11 adds by itself; help has been dealt with
    // above.
    app.set_help_flag();
    // With this style on, a path such as /tmp/a could be read as an option.
    app.allow_windows_style_options(false);
    // Sized before the loop because add_option keeps a reference to each string; a later resize
    // could move the strings and leave CLI11 writing to freed memory. Each one is required, so a
    // missing argument makes the parse throw, and so does one too many.
    inv.positionals.resize(shape->positionals.size());
    for (size_t i = 0; i < shape->positionals.size(); ++i)
        app.add_option(shape->positionals[i], inv.positionals[i])->required();
    // Every command may limit the threads it works on.
    std::vector<const char*> options = shape->options;
    options.push_back("threads");
    // Has its full size from the start for the same reason as the positionals: the options are
    // bound to its elements. values[i] and given[i] both belong to options[i].
    std::vector<std::string> values(options.size());
    std::vector<CLI::Option*> given;
    // The Throw policy makes a repeated option an error, so --seed 1 --seed 2 is refused rather
    // than one value silently winning.
    for (size_t i = 0; i < options.size(); ++i)
        given.push_back(app.add_option(std::string("--") + options[i], values[i])
                            ->multi_option_policy(CLI::MultiOptionPolicy::Throw));
    std::vector<CLI::Option*> flagsGiven;
    // Flags are bound to no variable, as only their count matters. disable_flag_override refuses
    // --flip-x=false, which would otherwise still count as given and so turn the flip on.
    for (const char* flag : shape->flags)
        flagsGiven.push_back(app.add_flag(std::string("--") + flag)
                                 ->disable_flag_override()
                                 ->multi_option_policy(CLI::MultiOptionPolicy::Throw));
    // Stopping at rend() - 1 leaves out args[0], the command: cell a.txt 3 4 becomes 4, 3, a.txt.
    std::vector<std::string> rest(args.rbegin(), args.rend() - 1); // CLI11 takes them reversed
    try {
        app.parse(rest);
    } catch (const CLI::ParseError& e) {
        // Missing, surplus, repeated and unknown arguments all arrive here as a ParseError, whose
        // text is put after the command's name.
        return {std::nullopt, inv.command + ": " + e.what()};
    }
    // Copies only what was given, so a command finds no entry for an absent option and can keep
    // its default.
    for (size_t i = 0; i < given.size(); ++i)
        if (given[i]->count() > 0)
            inv.options.emplace(options[i], values[i]);
    // The empty string is a mere placeholder: commands test a flag by whether its key is there.
    for (size_t i = 0; i < flagsGiven.size(); ++i)
        if (flagsGiven[i]->count() > 0)
            inv.options.emplace(shape->flags[i], std::string());
    return {std::move(inv), {}};
}

// The short form. It must be kept in step with Commands() by hand: an option added to the table is
// accepted at once, but is shown here only when this text is changed too.
const char* UsageText() {
    return "usage: elevdump info FILE\n"
           "       elevdump cell FILE X Y\n"
           "       elevdump render FILE OUT.png [--mode gray|color|texture|relief] [--zero N]\n"
           "                [--relief] [--azimuth DEG] [--altitude DEG] [--z-factor Z]\n"
           "                [--multidirectional] [--contours INTERVAL]\n"
           "       elevdump resave FILE OUT\n"
           "       elevdump cut FILE OUT X0 Y0 W H\n"
           "       elevdump generate OUT [--pages-x N] [--pages-y M] [--seed S]\n"
           "       elevdump export FILE OUT [--layer height|texture|rotation|hole]\n"
           "                [--format png16|raw16|png8|raw32|geotiff|exr]\n"
           "                [--range offset|auto|MIN:MAX] [--byte-order little|big]\n"
           "                [--flip-x] [--flip-y] [--pad-to WxH] [--holes nodata]\n"
           "       elevdump import IN OUT [--size WxH] [--west X] [--north Y]\n"
           "                [--range offset|MIN:MAX] [--texture T.png] [--rotation R.png]\n"
           "                [--hole H.png] [--format raw16|raw32] [--byte-order little|big]\n"
           "                [--flip-x] [--flip-y] [--clamp]\n"
           "       elevdump --help | --version\n"
           "Every command also takes [--threads N].\n";
}

// Besides the option names this repeats limits that the command functions enforce, such as 1 to 16
// pages, seeds up to 4294967295 and a zero level within -327..327, so a changed limit needs a
// change here as well.
const char* HelpText() {
    return "elevdump - show, draw, rewrite, make and convert elevdump and fragment files\n"
           "\n"
           "  info FILE      An elevdump: its bounds as the editor's info line\n"
           "                 (\" N MaxY    W MaxX    E MinX    S MinY\").\n"
           "                 A fragment: \"fragment WxH\".\n"
           "  cell FILE X Y  The cell's HEIGHT TEXTURE ROTATION HOLE (height in hundredths,\n"
           "                 hole 0 or 1). For a fragment X and Y are its column i and row j.\n"
           "  render FILE OUT.png [--mode gray|color|texture|relief] [--zero N]\n"
           "                [--relief] [--azimuth DEG] [--altitude DEG] [--z-factor Z]\n"
           "                [--multidirectional] [--contours INTERVAL]\n"
           "                 A PNG with one pixel per cell in the editor's colours, west to\n"
           "                 the left and north up. Mode: gray height, colour height (the\n"
           "                 default), texture, or relief: the relief shade alone as 8-bit\n"
           "                 grey. N is the zero level of the colour mode in whole height\n"
           "                 units, -327..327 (default 0).\n"
           "                 --relief shades the colours: each of red, green and blue is\n"
           "                 multiplied by shade / 255. The shade (1..255) is Horn's\n"
           "                 hillshade of the cell's 3 x 3 neighbourhood, heights in units\n"
           "                 times Z (default 1), one cell one unit across, lit from azimuth\n"
           "                 DEG (0..360, clockwise from north, default 315) at altitude DEG\n"
           "                 (0..90, default 45); past the map's edge the heights are\n"
           "                 extrapolated, holes keep theirs. --multidirectional lights from\n"
           "                 225, 270, 315 and 360 degrees at once, weighted by the aspect.\n"
           "                 --contours draws a line on the upper side of every level that\n"
           "                 is a multiple of INTERVAL whole units (1..1000000): a cell at or\n"
           "                 above the level beside one of its four neighbours below it.\n"
           "                 Lines halve the colour; every fifth level is an index line, in\n"
           "                 black. In relief mode without shading the ground is white.\n"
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
           "  export FILE OUT [--layer L] [--format F] [--range R] [--byte-order B]\n"
           "                [--flip-x] [--flip-y] [--pad-to WxH] [--holes nodata]\n"
           "                 One layer of the map as a grayscale heightmap, one sample per\n"
           "                 cell, rows from north to south and each from west to east.\n"
           "                 L: height (default), texture, rotation or hole (255 for a hole).\n"
           "                 F: png16 (16-bit grayscale PNG), raw16 (16-bit samples, nothing\n"
           "                 else), png8, or the heights in the user's unit as 32-bit floats:\n"
           "                 raw32, geotiff (placed at the map's coordinates) or exr; by\n"
           "                 default it follows OUT's suffix (.png, .raw, .r16, .r32, .tif,\n"
           "                 .tiff, .exr). Textures, rotations and holes are 8-bit PNGs.\n"
           "                 R: offset (default) stores height + 32768 exactly; auto maps the\n"
           "                 lowest to the highest height onto 0..65535; MIN:MAX maps that\n"
           "                 range. The range used is told on stderr, with the number of\n"
           "                 heights it had to clamp. B: little (default) or big, for raw16\n"
           "                 and raw32. --flip-x and --flip-y mirror the picture, --pad-to\n"
           "                 repeats the last column and row up to that size, --holes nodata\n"
           "                 writes holes as no data (NaN, or the GeoTIFF's nodata). A height\n"
           "                 export other than geotiff writes OUT.json beside OUT, which\n"
           "                 import reads back.\n"
           "  import IN OUT [--size WxH] [--west X] [--north Y] [--range R]\n"
           "                [--texture T.png] [--rotation R.png] [--hole H.png]\n"
           "                [--format raw16|raw32] [--byte-order B] [--flip-x] [--flip-y]\n"
           "                [--clamp]\n"
           "                 Makes an elevdump from a 16-bit or 8-bit grayscale PNG, a raw\n"
           "                 file (raw32 for .r32, else raw16; it needs --size), an EXR or\n"
           "                 any single-band raster GDAL reads (GeoTIFF, ASCII grid, ...).\n"
           "                 Its top-left sample becomes cell (X, Y), the north-west corner\n"
           "                 (default: a GeoTIFF's own place, else the map centred on cell\n"
           "                 0, 0). --size keeps the top-left WxH of a larger picture. R as\n"
           "                 for export (offset or MIN:MAX). Pictures of the same size give\n"
           "                 the textures (0..63), rotations (0..3) and holes (any sample but\n"
           "                 0) as export writes them; no data in a float file is a hole.\n"
           "                 Float heights beyond the stored range are refused, or with\n"
           "                 --clamp clamped. IN.json, when there, gives what no option does.\n"
           "  --threads N    Work on at most N threads (1..1024; default: every core).\n"
           "                 Reading and writing maps, colouring and compressing PNGs are\n"
           "                 split over them; the files written are the same for every N.\n"
           "  --help         This text (also after a command, as in \"elevdump info --help\").\n"
           "  --version      The tool's version.\n"
           "\n"
           "A FILE or IN of \"-\" is read from standard input, an OUT of \"-\" is written to\n"
           "standard output (export then needs --format).\n"
           "\n"
           "Exit status: 0 done, 1 the file could not be read or written or the cell is\n"
           "outside it, 2 a usage error.\n";
}

} // namespace elev::cli
