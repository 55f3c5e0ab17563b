// The recovery journal's cost in the window: the pen press, Undo of a one-page stroke and Fill
// Rectangle over one page with the journal on and off, on 4 x 4 and 64 x 64 pages, each from
// the event to the painted window; and the recovery of a map of 16 x 16 or 64 x 64 pages with
// 1,000 journaled operations, from the question's Yes to the painted map.

#include "big_map.h"
#include "formats/elevdump_writer.h"
#include "formats/recovery_journal.h"
#include "formats/text_file.h"
#include "ui/preferences_window.h"
#include "ui/recovery_journal_keeper.h"
#include "ui_window.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace {

using namespace elev;
using namespace elev::bench;

void Painted() {
    QApplication::processEvents();
}

QPoint Middle(const Window& w, int dx = 0, int dy = 0) {
    const QWidget* canvas = w.form->canvas();
    const QSize view = canvas->parentWidget()->size();
    return QPoint(view.width() / 2 - canvas->x() + dx, view.height() / 2 - canvas->y() + dy);
}

void Press(QWidget* canvas, QPoint at) {
    Send(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
}
void Release(QWidget* canvas, QPoint at) {
    Send(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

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
    w.click("Command_HgtMinus");
    QWidget* disc11 = w.form->findChild<QWidget*>("Picture_c11");
    Send(disc11, QEvent::MouseButtonPress, QPoint(8, 8), Qt::LeftButton, Qt::LeftButton);
    Send(disc11, QEvent::MouseButtonRelease, QPoint(8, 8), Qt::LeftButton, Qt::NoButton);
    Painted();
    // The journal's start (for a map from no file, its snapshot of the whole map) is made and
    // written before the timing, which measures the steady cost of each operation.
    QWidget* canvas = w.form->canvas();
    Send(canvas, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    Send(canvas, QEvent::MouseButtonRelease, QPoint(5, 5), Qt::LeftButton, Qt::NoButton);
    Painted();
    w.form->journal()->flush();
}

void BM_PenPress(benchmark::State& state) {
    Window w;
    Prepare(w, state);
    QWidget* canvas = w.form->canvas();
    int i = 0;
    for (auto _ : state) {
        const QPoint at = Middle(w, (i % 16) * 12, (i / 16 % 16) * 12);
        Press(canvas, at);
        Painted();
        state.PauseTiming();
        Release(canvas, at); // the stroke's end hands its pages to the journal
        Painted();
        ++i;
        state.ResumeTiming();
    }
}

void BM_UndoOfAOnePageStroke(benchmark::State& state) {
    Window w;
    Prepare(w, state);
    QWidget* canvas = w.form->canvas();
    for (auto _ : state) {
        state.PauseTiming();
        Press(canvas, Middle(w, 10, 10));
        for (int k = 0; k < 20; ++k)
            Send(canvas, QEvent::MouseMove, Middle(w, 10 + k, 10), Qt::NoButton, Qt::LeftButton);
        Release(canvas, Middle(w, 30, 10));
        Painted();
        state.ResumeTiming();
        w.click("Command_Undo");
        Painted();
    }
}

void BM_FillRectangleOverAPage(benchmark::State& state) {
    Window w;
    Prepare(w, state);
    QWidget* canvas = w.form->canvas();
    w.click("Command_Select");
    Send(canvas, QEvent::MouseMove, Middle(w, -64, -64), Qt::NoButton, Qt::NoButton);
    Press(canvas, Middle(w, -64, -64));
    Send(canvas, QEvent::MouseMove, Middle(w, 63, 63), Qt::NoButton, Qt::LeftButton);
    Release(canvas, Middle(w, 63, 63));
    if (w.form->selection().rect().cellCount() != 128 * 128)
        state.SkipWithError("the selection is not one page");
    w.click("Command_FillRec");
    Painted();
    for (auto _ : state) {
        Press(canvas, Middle(w));
        Painted();
        state.PauseTiming();
        Release(canvas, Middle(w));
        Painted();
        state.ResumeTiming();
    }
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
