// Throughput of the file formats on a 16 x 16-page map (4.2 million cells, about 20 MB of
// elevdump text mixing the four line kinds): text to finished grid, grid to text, and the
// file intake read from disk.
#include "big_map.h"
#include "formats/elevdump_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/fragment_reader.h"
#include "formats/fragment_writer.h"
#include "formats/text_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace elev;

// Built on the first call and shared by the benchmarks below; those that fetch it before their
// loop keep the building out of the measured time.
const CellGrid& BigMap() {
    static const CellGrid map = bench::MakeBigMap(16);
    return map;
}

// The text as file intake hands it over: without the CR LF after the last line.
const std::string& BigText() {
    static const std::string text = [] {
        std::string t = WriteElevdump(BigMap());
        // Two bytes are cut, the CR and the LF that end the written text; the line ends between
        // the lines stay.
        t.resize(t.size() - 2);
        return t;
    }();
    return text;
}

void BM_ReadElevdump(benchmark::State& state) {
    // Fetched ahead of the loop, so neither making the map nor writing its text is timed.
    const std::string& text = BigText();
    for (auto _ : state) {
        ElevdumpReadResult r = ReadElevdump(text);
        if (!r.grid)
            state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r.grid->data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["text_MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_ReadElevdump)->Unit(benchmark::kMillisecond);

void BM_WriteElevdump(benchmark::State& state) {
    const CellGrid& map = BigMap();
    size_t bytes = 0;
    for (auto _ : state) {
        // The string is made and freed within each iteration, so its allocation is part of the
        // figure. The size is the same each time, as the map does not change, and the last one
        // serves for the total.
        std::string text = WriteElevdump(map);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_WriteElevdump)->Unit(benchmark::kMillisecond);

void BM_ReadFileText(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time from writing to one file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("elev-bench-" + std::to_string(::getpid()) + ".txt"))
                                 .string();
    const std::string& text = BigText();
    if (!SaveTextFile(path, text).ok) {
        state.SkipWithError("cannot write the temporary file");
        return;
    }
    for (auto _ : state) {
        FileTextResult r = ReadFileText(path);
        benchmark::DoNotOptimize(r.text.data());
    }
    // Removed only after the loop, since each iteration opens and reads the file anew.
    std::remove(path.c_str());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadFileText)->Unit(benchmark::kMillisecond);

// A 512 x 512 block as a fragment (one line per cell).
const CellGrid& FragmentBlock() {
    static const CellGrid block = [] {
        CellGrid b = CellGrid::block(512, 512);
        const CellGrid& map = BigMap();
        // Block elements count from 0 while map cells count from the map's minimum corner: element
        // (0, 0) takes the cell at (minX, minY) and (511, 511) the one 511 further on both axes.
        // The map must therefore measure at least 512 cells each way; 16 pages give 2048.
        for (int32_t j = 0; j < 512; ++j)
            for (int32_t i = 0; i < 512; ++i)
                b.at(i, j) = map.at(map.minX() + i, map.minY() + j);
        return b;
    }();
    return block;
}

void BM_WriteFragment(benchmark::State& state) {
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = WriteFragment(FragmentBlock());
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_WriteFragment)->Unit(benchmark::kMillisecond);

void BM_ReadFragment(benchmark::State& state) {
    // Written once before the loop, so only the parsing is timed. The text goes in exactly as the
    // writer made it, without the cut that BigText makes.
    const std::string text = WriteFragment(FragmentBlock());
    for (auto _ : state) {
        FragmentReadResult r = ReadFragment(text);
        benchmark::DoNotOptimize(r.block->data());
    }
    // The rate counts bytes of text, not of cells, as in BM_WriteFragment, so the two figures can
    // be set side by side.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ReadFragment)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
