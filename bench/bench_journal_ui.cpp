// The recovery journal's cost in the window: the pen press, Undo of a one-page stroke and Fill
// Rectangle over one page with the journal on and off, on 4 x 4 and 64 x 64 pages, each from
// the event to the painted window; and the recovery of a map of 16 x 16 or 64 x 64 pages with
// 1,000 journaled operations, from the question's Yes to the painted map; and an open of a
// map's file that is never edited, beside the fingerprint an open used to take of it.

#include "big_map.h"
#include "formats/elevdump_writer.h"
#include "formats/recovery_journal.h"
#include "formats/text_file.h"
#include "ui/preferences_window.h"
#include "ui/recovery_journal_keeper.h"
#include "ui_edits.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

using namespace elev;
using namespace elev::bench;

void SetJournal(Window& w, bool on) {
    ui::PreferencesWindow* p = w.form->preferences();
    p->showForEditing();
    p->journalBox()->setChecked(on);
    p->takeValues();
}

// A map loaded, the journal on or off (range(1)), the height pen with the disc of 11 cells.
void Prepare(Window& w, const benchmark::State& state) {
    w.form->showNewMap(BigMapOf(int32_t(state.range(0))), "big.txt");
    SetJournal(w, state.range(1) != 0);
    ChoosePenDisc11(w);
    // The journal's start (for a map from no file, its snapshot of the whole map) is made and
    // written before the timing, which measures the steady cost of each operation.
    QWidget* canvas = w.form->canvas();
    Press(canvas, QPoint(5, 5));
    Release(canvas, QPoint(5, 5));
    Painted();
    w.form->journal()->flush();
}

// Each stroke's end (untimed) hands its pages to the journal.
void BM_PenPress(benchmark::State& state) {
    Window w;
    Prepare(w, state);
    TimePenPresses(state, w);
}

void BM_UndoOfAOnePageStroke(benchmark::State& state) {
    Window w;
    Prepare(w, state);
    TimeUndoOfAOnePageStroke(state, w);
}

void BM_FillRectangleOverAPage(benchmark::State& state) {
    Window w;
    Prepare(w, state);
    TimeFillRectangleOverAPage(state, w);
}

#define JOURNAL_ON_OFF(bm)                                                                         \
    BENCHMARK(bm)                                                                                  \
        ->ArgNames({"pages", "journal"})                                                           \
        ->Args({4, 0})                                                                             \
        ->Args({4, 1})                                                                             \
        ->Args({64, 0})                                                                            \
        ->Args({64, 1})                                                                            \
        ->Unit(benchmark::kMillisecond)                                                            \
        ->Repetitions(5)                                                                           \
        ->ReportAggregatesOnly(true)
JOURNAL_ON_OFF(BM_PenPress);
JOURNAL_ON_OFF(BM_UndoOfAOnePageStroke);
JOURNAL_ON_OFF(BM_FillRectangleOverAPage);

// The big map's file, written once into the scratch folder.
QString BigMapFile(int32_t pages) {
    const QString p = ScratchFolder().filePath(QStringLiteral("big%1.txt").arg(pages));
    if (!QFile::exists(p)) {
        const CellGrid& map = BigMapOf(pages);
        SaveTextFileFrom(QFile::encodeName(p).toStdString(), [&map](const TextPieceWriter& write) {
            return StreamElevdump(map, DefaultFileThreads(), write);
        });
    }
    return p;
}

// A map's file opened and never edited, until the window is painted and the journal's thread
// has nothing left to do: the journal reads nothing of the file until a first change. Beside
// it the fingerprint of the same file (its bytes read and hashed), the work an open used to
// hand the journal's thread at once.
void BM_OpenWithoutEdits(benchmark::State& state) {
    const QString path = BigMapFile(int32_t(state.range(0)));
    Window w;
    for (auto _ : state) {
        w.form->dropFile(path);
        Painted();
        w.form->journal()->flush();
    }
    state.counters["file_MiB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
}

void BM_FingerprintOfTheFile(benchmark::State& state) {
    const std::string path = QFile::encodeName(BigMapFile(int32_t(state.range(0)))).toStdString();
    for (auto _ : state)
        benchmark::DoNotOptimize(FingerprintFile(path));
}
// Both on 4 x 4 and 64 x 64 pages, three times each.
void OnSmallAndBigMaps(benchmark::internal::Benchmark* b) {
    b->ArgName("pages")->Arg(4)->Arg(64)->Unit(benchmark::kMillisecond)->Repetitions(3);
    b->ReportAggregatesOnly(true);
}
BENCHMARK(BM_OpenWithoutEdits)->Apply(OnSmallAndBigMaps);
BENCHMARK(BM_FingerprintOfTheFile)->Apply(OnSmallAndBigMaps);

// A journal left by an editor that no longer runs: the big map's file and 1,000 one-page
// operations on it.
void LeaveJournal(int32_t pages) {
    App();
    const CellGrid& map = BigMapOf(pages);
    const std::string file = QFile::encodeName(BigMapFile(pages)).toStdString();
    JournalBase base = *FingerprintFile(file);
    base.bounds = map.bounds();
    const QString dir = ui::JournalKeeper::folder();
    QDir().mkpath(dir);
    JournalFile journal;
    journal.create(QFile::encodeName(dir + "/1-1-1.journal").toStdString(), base, nullptr, nullptr);
    for (int32_t i = 0; i < 1000; ++i) {
        const int32_t x = map.minX() + 128 * (i * 7 % pages),
                      y = map.minY() + 128 * (i * 13 % pages);
        JournalPage p{{x, x + 127, y, y + 127}, std::vector<Cell>(128 * 128, Cell{i, 1, 2, false})};
        journal.appendPages(map.bounds(), {p}, nullptr);
    }
}

// From the question's Yes (the journal read, the map's file read under it, the pages put on
// it) to the painted map.
void BM_RecoveryOf1000Operations(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        LeaveJournal(int32_t(state.range(0)));
        Window w;
        state.ResumeTiming();
        const bool recovered = w.form->offerRecovery();
        Painted();
        state.PauseTiming();
        if (!recovered)
            state.SkipWithError("nothing was recovered");
        w.form->journal()->endForExit();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RecoveryOf1000Operations)
    ->ArgName("pages")
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace

BENCHMARK_MAIN();
