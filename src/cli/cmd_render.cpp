/*
 * Draws a terrain file as a PNG, either in a colour mode or as relief shade alone. RunRender
 * settles the mode, the zero level and the relief options before it reads the input, so a usage
 * error costs no file access. ReadReliefOptions fills a ReliefOptions in place and returns an
 * error text, or nullopt when the options fit together. Both drawing functions take that struct,
 * and the encoded bytes go to SaveOutput.
 */
#include "cli/commands.h"
#include "cli/save_output.h"
#include "cli/terminal_text.h"
#include "cli/terrain_file.h"
#include "formats/png_image.h"
#include "render/map_png.h"

#include <charconv>
#include <cmath>

namespace elev::cli {

namespace {

// Leaves out relief, which is not a MapMode; RunRender looks for that name itself.
std::optional<MapMode> ModeNamed(const std::string& name) {
    if (name == "gray")
        return MapMode::GrayHeight;
    if (name == "color")
        return MapMode::ColourHeight;
    if (name == "texture")
        return MapMode::Texture;
    return std::nullopt;
}

// A finite decimal number in lo..hi, in plain or exponent form.
std::optional<double> ParseRealNumber(const std::string& text, double lo, double hi) {
    double value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // The end check refuses trailing text such as 45deg. The finite check is needed because
    // from_chars also reads inf and nan, and a nan would pass both range comparisons.
    if (text.empty() || ec != std::errc() || end != last || !std::isfinite(value) || value < lo ||
        value > hi)
        return std::nullopt;
    return value;
}

// The relief and contour options; a usage error's text when they do not fit together.
std::optional<std::string> ReadReliefOptions(const Invocation& inv, bool reliefMode,
                                             ReliefOptions& relief) {
    const auto given = [&](const char* name) { return inv.options.count(name) > 0; };
    relief.shade = reliefMode || given("relief");
    relief.multidirectional = given("multidirectional");
    // Each row points at the field it fills, so an option that is not given leaves that field's
    // default untouched.
    struct Real {
        const char* name;
        double lo, hi;
        double* value;
        const char* error;
    } reals[] = {
        {"azimuth", 0, 360, &relief.azimuth,
         "render: --azimuth must be a number of degrees from 0 to 360"},
        {"altitude", 0, 90, &relief.altitude,
         "render: --altitude must be a number of degrees from 0 to 90"},
        {"z-factor", 1e-6, 1e6, &relief.zFactor,
         "render: --z-factor must be a number above 0, at most 1000000"},
    };
    for (const Real& r : reals) {
        const auto it = inv.options.find(r.name);
        if (it == inv.options.end())
            continue;
        // Comes before the value is parsed: without shading, --azimuth abc is reported as needing
        // relief and not as a bad number.
        if (!relief.shade)
            return std::string("render: --") + r.name + " needs --relief or --mode relief";
        const auto v = ParseRealNumber(it->second, r.lo, r.hi);
        if (!v)
            return std::string(r.error);
        *r.value = *v;
    }
    if (relief.multidirectional && !relief.shade)
        return std::string("render: --multidirectional needs --relief or --mode relief");
    if (relief.multidirectional && given("azimuth"))
        return std::string(
            "render: --multidirectional lights from four azimuths; leave out --azimuth");
    // Stands apart from the shade checks, since contour lines are accepted without shading.
    if (const auto it = inv.options.find("contours"); it != inv.options.end()) {
        const auto n = ParseWholeNumber(it->second, 1, kMaxContourInterval);
        if (!n)
            return std::string(
                "render: --contours must be a whole number of height units from 1 to 1000000");
        relief.contourInterval = int32_t(*n);
    }
    return std::nullopt;
}

} // namespace

int RunRender(const Invocation& inv) {
    MapMode mode = MapMode::ColourHeight;
    bool reliefMode = false;
    if (const auto it = inv.options.find("mode"); it != inv.options.end()) {
        reliefMode = it->second == "relief";
        const auto named = ModeNamed(it->second);
        if (!named && !reliefMode)
            return UsageError("render: --mode must be gray, color, texture or relief");
        // For relief, named is empty and mode keeps ColourHeight, which the relief branch below
        // does not use.
        mode = named.value_or(mode);
    }
    int32_t zeroLevel = 0;
    if (const auto it = inv.options.find("zero"); it != inv.options.end()) {
        // The Map dialog's scroll range, in whole height units.
        const auto n = ParseWholeNumber(it->second, -327, 327);
        if (!n)
            return UsageError("render: --zero must be a whole number from -327 to 327");
        // Heights are held in hundredths of a unit, so --zero 12 becomes 1200.
        zeroLevel = int32_t(*n * 100);
    }
    ReliefOptions relief;
    if (const auto error = ReadReliefOptions(inv, reliefMode, relief))
        return UsageError(*error);

    const std::optional<TerrainFile> file = ReadTerrainFileOrReport(inv.positionals[0]);
    if (!file)
        return kExitFailed;
    const CellGrid& grid = file->grid;
    const std::string& out = inv.positionals[1];

    // The relief drawing takes neither mode nor zeroLevel.
    const PngEncodeResult png = reliefMode ? MapReliefPng(grid, relief)
                                           : MapColourPng(grid, mode, zeroLevel, relief);
    if (!png.ok) {
        PrintFileError(ShownPath(out, true), png.error);
        return kExitFailed;
    }
    return SaveOutput(out, png.bytes) ? kExitOk : kExitFailed;
}

} // namespace elev::cli
