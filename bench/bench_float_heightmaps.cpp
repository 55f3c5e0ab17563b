// Heightmap export and import of the float formats (raw32, GeoTIFF, EXR) against raw16 and
// PNG, from a 4 x 4 to a 64 x 64-page map, with the memory each takes above the map itself
// (the peak resident size during the work, less what was resident before, per cell).
#include "big_map.h"
#include "formats/heightmap_exchange.h"
#include "formats/heightmap_import.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace elev;

// The index is the format's number throughout this benchmark: kSuffix[i] is the file ending of
// kFormats[i], and Sizes hands out 0 to 4. A format added here needs its ending at the same place
// and a higher bound in Sizes.
const HeightmapFormat kFormats[] = {HeightmapFormat::Raw16, HeightmapFormat::Png16,
                                    HeightmapFormat::Raw32, HeightmapFormat::GeoTiff,
                                    HeightmapFormat::Exr};
const char* kSuffix[] = {"r16", "png", "r32", "tif", "exr"};

const std::string& Folder() {
    static const std::string folder = [] {
        // mkdtemp writes the unique letters over the XXXXXX in place, so the template has to be a
        // writable string and t is the finished path afterwards.
        std::string t = (std::filesystem::temp_directory_path() / "heightmap-bench-XXXXXX").string();
        if (!mkdtemp(t.data()))
            std::abort();
        std::atexit([] { std::filesystem::remove_all(Folder()); });
        return t;
    }();
    return folder;
}

// The kB of a line of /proc/self/status ("VmHWM", "VmRSS").
int64_t StatusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0)
            return std::atoll(line.c_str() + std::strlen(field) + 1);
    // The length plus one steps over the field name with its colon and the tab after it; atoll
    // then skips the padding and stops at " kB". A field that is not found gives 0.
    return 0;
}

// The peak resident size starts again from the present one.
void ResetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

bool Save(const std::string& path, const TextPieces& pieces) {
    return SaveTextFileFrom(path, pieces).ok;
}

// Pages 64 and format 3 give "h64.tif" in the folder. Export and import of the same pair share
// this path, so each overwrites the other's file.
std::string PathFor(int pages, int format) {
    return Folder() + "/h" + std::to_string(pages) + "." + kSuffix[format];
}

void BM_ExportHeightmap(benchmark::State& state) {
    const int pages = int(state.range(0));
    const int format = int(state.range(1));
    const CellGrid& map = bench::BigMapOf(pages);
    HeightmapExportOptions o;
    o.format = kFormats[format];
    const std::string path = PathFor(pages, format);
    double extra = 0;
    for (auto _ : state) {
        // The source map was fetched before the loop and so counts as resident here; the reset
        // must follow this reading and precede the work, or an earlier, higher peak would be
        // reported.
        const int64_t before = StatusKb("VmRSS:");
        ResetPeak();
        const HeightmapExportResult r = ExportHeightmap(map, path, o, Save);
        // The largest rise of all iterations is kept, turned from kB into bytes. A rise of 256 kB
        // is 262144 bytes, which on the 262144 cells of a 4 x 4-page map is 1 byte per cell.
        extra = std::max(extra, double(StatusKb("VmHWM:") - before) * 1024.0);
        if (!r.ok)
            state.SkipWithError(r.error.c_str());
    }
    state.counters["cells"] = double(map.size());
    state.counters["extra_bytes_per_cell"] = extra / double(map.size());
    state.counters["file_MB"] = double(std::filesystem::file_size(path)) / 1e6;
    state.SetLabel(std::string(HeightmapFormatName(kFormats[format])) + " " +
                   std::to_string(pages) + "x" + std::to_string(pages) + " pages");
}

void BM_ImportHeightmap(benchmark::State& state) {
    const int pages = int(state.range(0));
    const int format = int(state.range(1));
    const CellGrid& map = bench::BigMapOf(pages);
    const std::string path = PathFor(pages, format);
    HeightmapExportOptions o;
    o.format = kFormats[format];
    // The file is exported here, outside the timed loop, so that the import also runs when a
    // filter leaves the export benchmark out.
    if (!ExportHeightmap(map, path, o, Save).ok) {
        state.SkipWithError("export failed");
        return;
    }
    HeightmapImportRequest request;
    request.heights = path;
    double extra = 0;
    for (auto _ : state) {
        const int64_t before = StatusKb("VmRSS:");
        ResetPeak();
        // The result lives for one iteration only, so its map is freed before the next reading of
        // the resident size.
        HeightmapImportOutcome r = ImportHeightmap(request);
        // The map made is the map itself; what is above it is the import's own.
        extra = std::max(extra, double(StatusKb("VmHWM:") - before) * 1024.0 -
                                    double(map.size() * sizeof(Cell)));
        if (!r.map)
            state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.map->data());
    }
    state.counters["cells"] = double(map.size());
    state.counters["extra_bytes_per_cell"] = extra / double(map.size());
    state.SetLabel(std::string(HeightmapFormatName(kFormats[format])) + " " +
                   std::to_string(pages) + "x" + std::to_string(pages) + " pages");
}

void Sizes(benchmark::internal::Benchmark* b) {
    // Ten runs for each benchmark: {4, 0} to {4, 4}, then {64, 0} to {64, 4}, read back as
    // range(0) and range(1).
    for (int pages : {4, 64})
        for (int format = 0; format < 5; ++format)
            b->Args({pages, format});
}

BENCHMARK(BM_ExportHeightmap)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportHeightmap)->Apply(Sizes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
