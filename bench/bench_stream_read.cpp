// Reading a map from a pipe against reading it by name: the bench_formats map of 4 x 4, 16 x 16
// and 64 x 64 pages, from its file (in the page cache) and from a pipe that another thread
// fills with the same bytes, as a shell's pipe from a program that has them would, to a
// finished grid.
#include "big_map.h"
#include "formats/dropped_file.h"
#include "formats/elevdump_writer.h"
#include "formats/text_file.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

using namespace elev;

struct MapFile {
    std::string path;
    std::string text;
    bool ok = false;
    ~MapFile() { std::remove(path.c_str()); }
};

const MapFile& FileOf(int pages) {
    static std::map<int, MapFile> files;
    auto it = files.find(pages);
    if (it == files.end()) {
        MapFile& f = files[pages];
        f.path = (std::filesystem::temp_directory_path() /
                  ("elev-bench-stream-" + std::to_string(::getpid()) + "-" +
                   std::to_string(pages) + ".txt"))
                     .string();
        f.text = WriteElevdump(bench::BigMapOf(pages));
        f.ok = SaveTextFile(f.path, f.text).ok;
        return f;
    }
    return it->second;
}

void BM_ReadByName(benchmark::State& state) {
    const MapFile& file = FileOf(int(state.range(0)));
    if (!file.ok) {
        state.SkipWithError("cannot write the temporary file");
        return;
    }
    for (auto _ : state) {
        DroppedFile read = ReadDroppedFile(file.path);
        if (!read.map) {
            state.SkipWithError(read.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(read.map->data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.text.size()));
}
BENCHMARK(BM_ReadByName)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// Writes the whole text into the pipe's end and closes it, as a program feeding standard input.
void WriteAllAndClose(const std::string& text, int end) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(end, p, left);
        if (n <= 0)
            break;
        p += n;
        left -= size_t(n);
    }
    ::close(end);
}

void BM_ReadFromPipe(benchmark::State& state) {
    const MapFile& file = FileOf(int(state.range(0)));
    for (auto _ : state) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            state.SkipWithError("cannot make a pipe");
            return;
        }
        std::thread feeder(WriteAllAndClose, std::cref(file.text), ends[1]);
        DroppedFile read = ReadDroppedDescriptor(ends[0]);
        feeder.join();
        ::close(ends[0]);
        if (!read.map) {
            state.SkipWithError(read.error.c_str());
            return;
        }
        benchmark::DoNotOptimize(read.map->data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.text.size()));
}
BENCHMARK(BM_ReadFromPipe)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pipe alone: the same bytes through a pipe into a reader that only takes them, 1 MiB a
// read into a pipe of 1 MiB, as the stream reader takes them. What a read from a pipe cannot go
// below.
void BM_PipeAlone(benchmark::State& state) {
    const MapFile& file = FileOf(int(state.range(0)));
    std::vector<char> buffer(size_t(1) << 20);
    for (auto _ : state) {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0) {
            state.SkipWithError("cannot make a pipe");
            return;
        }
        ::fcntl(ends[0], F_SETPIPE_SZ, int(buffer.size()));
        std::thread feeder(WriteAllAndClose, std::cref(file.text), ends[1]);
        size_t got = 0;
        for (ssize_t n; (n = ::read(ends[0], buffer.data(), buffer.size())) > 0;)
            got += size_t(n);
        feeder.join();
        ::close(ends[0]);
        benchmark::DoNotOptimize(got);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(file.text.size()));
}
BENCHMARK(BM_PipeAlone)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
