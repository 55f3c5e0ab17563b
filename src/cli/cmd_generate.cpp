/*
 * Makes a sample map from a page count each way and a seed, and saves it as an elevdump.
 */
#include "cli/commands.h"
#include "cli/save_output.h"
#include "cli/terrain_generator.h"
#include "formats/elevdump_writer.h"

namespace elev::cli {

int RunGenerate(const Invocation& inv) {
    TerrainRecipe recipe;
    // An absent option counts as success and leaves the recipe's own default in place; into is
    // written only when the number is within 1 to 16.
    const auto pageCount = [&](const char* name, int32_t& into) {
        const auto it = inv.options.find(name);
        if (it == inv.options.end())
            return true;
        const auto n = ParseWholeNumber(it->second, 1, 16);
        if (n)
            into = int32_t(*n);
        return n.has_value();
    };
    if (!pageCount("pages-x", recipe.pagesX) || !pageCount("pages-y", recipe.pagesY))
        return UsageError("generate: --pages-x and --pages-y must be whole numbers from 1 to 16");
    if (const auto it = inv.options.find("seed"); it != inv.options.end()) {
        // The upper limit of UINT32_MAX makes the cast below lossless.
        const auto s = ParseWholeNumber(it->second, 0, UINT32_MAX);
        if (!s)
            return UsageError("generate: --seed must be a whole number from 0 to 4294967295");
        recipe.seed = uint32_t(*s);
    }
    const CellGrid map = GenerateTerrain(recipe);
    return SaveOutput(inv.positionals[0], WriteElevdump(map)) ? kExitOk : kExitFailed;
}

} // namespace elev::cli
