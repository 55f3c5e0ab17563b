// The undo history and the recovery journal's core against the size of the map (4 x 4 and
// 64 x 64 pages): what a history of 100 one-page strokes holds, Undo and Redo of a one-page
// stroke, the journal's writing of a stroke of one and of four pages, and the replay of a
// 64 x 64-page journal of 1,000 operations.

#include "big_map.h"
#include "edit/editing_session.h"
#include "formats/recovery_journal.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <unistd.h>

namespace {

using namespace elev;
using namespace elev::bench;

// The bytes the process has allocated and not freed.
size_t AllocatedBytes() {
    const struct mallinfo2 m = ::mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A Height Pen stroke of a few dabs inside the page whose south-east corner is (x, y).
void OnePageStroke(EditingSession& s, int32_t x, int32_t y) {
    s.toolPress(PointerTarget::Canvas, x + 20, y + 20, MouseButtons::Left());
    for (int32_t k = 1; k < 20; ++k)
        s.toolMove(PointerTarget::Canvas, x + 20 + k, y + 20 + k % 3, MouseButtons::Left());
    s.toolRelease(MouseButtons::Left());
}

EditingSession& SessionOn(int32_t pages, size_t levels) {
    static EditingSession s;
    s.loadMap(BigMapOf(pages));
    s.setUndoLimits(levels, size_t(512) << 20);
    s.chooseTool(ToolKind::HeightPen);
    s.selectBrush(BrushShape::Disc, 5);
    return s;
}

// 100 one-page strokes: the history's bytes and the growth of the allocated memory per stroke.
void BM_HistoryOf100OnePageStrokes(benchmark::State& state) {
    const auto pages = int32_t(state.range(0));
    const int32_t minX = -pages * 64, minY = -pages * 64;
    size_t bytes = 0, grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EditingSession& s = SessionOn(pages, 1000);
        const size_t before = AllocatedBytes();
        state.ResumeTiming();
        for (int32_t i = 0; i < 100; ++i)
            OnePageStroke(s, minX + 128 * (i % pages), minY + 128 * (i / pages % pages));
        state.PauseTiming();
        bytes = s.undo().bytes();
        grown = AllocatedBytes() - before;
        state.ResumeTiming();
    }
    state.counters["history_KiB_per_stroke"] = double(bytes) / 100 / 1024;
    state.counters["allocated_KiB_per_stroke"] = double(grown) / 100 / 1024;
}
BENCHMARK(BM_HistoryOf100OnePageStrokes)
    ->Arg(4)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Undo, then Redo, of a one-page stroke with a history of 100 levels.
void BM_UndoRedoOfAOnePageStroke(benchmark::State& state) {
    const auto pages = int32_t(state.range(0));
    EditingSession& s = SessionOn(pages, 100);
    OnePageStroke(s, 0, 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.undoLast());
        benchmark::DoNotOptimize(s.redoLast());
    }
}
BENCHMARK(BM_UndoRedoOfAOnePageStroke)->Arg(4)->Arg(64)->Unit(benchmark::kMicrosecond);

std::string ScratchFile(const char* name) {
    return (std::filesystem::temp_directory_path() /
            (std::string("elev-bench-") + std::to_string(::getpid()) + "-" + name))
        .string();
}

// The journal's record of a stroke over `range(1)` pages, copied and appended with its flush
// to the disk.
void BM_JournalOfAStroke(benchmark::State& state) {
    const CellGrid& map = BigMapOf(int32_t(state.range(0)));
    const std::string path = ScratchFile("stroke.journal");
    JournalFile file;
    file.create(path, JournalBase{"", 0, 0, 0, map.bounds()}, nullptr, nullptr);
    std::vector<GridBounds> pages;
    for (int32_t i = 0; i < int32_t(state.range(1)); ++i)
        pages.push_back(
            {map.minX() + 128 * i, map.minX() + 128 * i + 127, map.minY(), map.minY() + 127});
    for (auto _ : state) {
        if (!file.appendPages(map.bounds(), CopyPages(map, pages), nullptr))
            state.SkipWithError("the journal could not be written");
        if (file.bytes() > (uint64_t(64) << 20)) {
            state.PauseTiming();
            file.create(path, JournalBase{"", 0, 0, 0, map.bounds()}, nullptr, nullptr);
            state.ResumeTiming();
        }
    }
    file.remove();
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(1) * 128 * 128 * 8);
}
BENCHMARK(BM_JournalOfAStroke)
    ->Args({4, 1})
    ->Args({4, 4})
    ->Args({64, 1})
    ->Args({64, 4})
    ->Unit(benchmark::kMicrosecond);

// The replay of a journal of 1,000 one-page operations on 64 x 64 pages, on the map as read
// from its file (given here from memory, as the reader would give it).
void BM_ReplayOf1000Operations(benchmark::State& state) {
    const CellGrid& map = BigMapOf(64);
    const std::string path = ScratchFile("replay.journal");
    {
        JournalFile file;
        file.create(path, JournalBase{"map.txt", 1, 2, 3, map.bounds()}, nullptr, nullptr);
        for (int32_t i = 0; i < 1000; ++i) {
            const int32_t x = map.minX() + 128 * (i * 7 % 64), y = map.minY() + 128 * (i * 13 % 64);
            file.appendPages(map.bounds(), CopyPages(map, {{x, x + 127, y, y + 127}}), nullptr);
        }
    }
    for (auto _ : state) {
        std::string error;
        auto replay = ReadJournal(
            path, [&map](const JournalBase&) { return std::optional<CellGrid>(map); }, &error);
        if (!replay || replay->operations != 1000)
            state.SkipWithError("the replay failed");
        benchmark::DoNotOptimize(replay);
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ReplayOf1000Operations)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
