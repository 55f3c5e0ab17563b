// Throughput of the piecewise, parallel elevdump reader and writer on a 16 x 16-page map (the
// map of bench_formats), with 1, 2, 4, 8 and 16 threads: a file (from the page cache) to a
// finished grid, and a grid to ordered pieces of text. The pieces go into a buffer that is
// reused, as a save hands them to the file.
#include "big_map.h"
#include "formats/byte_source.h"
#include "formats/elevdump_file_reader.h"
#include "formats/elevdump_writer.h"
#include "formats/text_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace elev;

const CellGrid& BigMap() {
    static const CellGrid map = bench::MakeBigMap(16);
    return map;
}

// The map's elevdump file, written once per run into the temporary folder.
class MapFile {
  public:
    MapFile()
        : path_((std::filesystem::temp_directory_path() /
                 ("elev-bench-file-" + std::to_string(::getpid()) + ".txt"))
                    .string()) {
        text_ = WriteElevdump(BigMap());
        ok_ = SaveTextFile(path_, text_).ok;
    }
    ~MapFile() { std::remove(path_.c_str()); }
    bool ok() const { return ok_; }
    const std::string& path() const { return path_; }
    size_t bytes() const { return text_.size(); }

  private:
    std::string path_;
    std::string text_;
    bool ok_ = false;
};

const MapFile& TheFile() {
    static const MapFile file;
    return file;
}

void BM_ReadElevdumpFile(benchmark::State& state) {
    const MapFile& file = TheFile();
    if (!file.ok()) {
        state.SkipWithError("cannot write the temporary file");
        return;
    }
    ElevdumpFileReadOptions options;
    options.threads = static_cast<unsigned>(state.range(0));
    for (auto _ : state) {
        const FileByteSource source(file.path());
        ElevdumpReadResult r = ReadElevdumpSource(source, options);
        if (!r.grid) {
            state.SkipWithError(r.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(r.grid->data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.bytes()));
    state.counters["text_MB"] = double(file.bytes()) / 1e6;
}
BENCHMARK(BM_ReadElevdumpFile)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StreamElevdump(benchmark::State& state) {
    const CellGrid& map = BigMap();
    const unsigned threads = static_cast<unsigned>(state.range(0));
    std::string sink;
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        StreamElevdump(map, threads, [&](std::string_view piece) {
            sink.assign(piece); // the copy a write into the page cache makes
            bytes += piece.size();
            return true;
        });
        benchmark::DoNotOptimize(sink.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_StreamElevdump)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
