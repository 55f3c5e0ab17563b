// The editor's Save of a whole map, from the button to the file in place, against the whole
// text made first and then saved (how the window saved before its text was streamed).
// Runs offscreen unless a platform is chosen.

#include "big_map.h"
#include "formats/elevdump_writer.h"
#include "formats/text_file.h"
#include "ui/save_dialog.h"
#include "ui_window.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <benchmark/benchmark.h>

namespace {

using namespace elev;
using namespace elev::bench;

std::string OutputPath() {
    return ScratchFolder().filePath("saved.txt").toStdString();
}

void BM_EditorSaveOfTheMap(benchmark::State& state) {
    Window w;
    w.form->showNewMap(BigMapOf(int32_t(state.range(0))), "big.txt");
    ui::SaveDialog* dialog = w.form->saveDialog();
    for (auto _ : state) {
        state.PauseTiming();
        w.click("Command_Save");
        dialog->pathBox()->setText(QString::fromStdString(OutputPath()));
        state.ResumeTiming();
        dialog->saveButton()->click();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) *
                            int64_t(QFile(QString::fromStdString(OutputPath())).size()));
}
BENCHMARK(BM_EditorSaveOfTheMap)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the whole text first, then the same checked, atomic save.
void BM_WholeTextThenSaveReference(benchmark::State& state) {
    const CellGrid& map = BigMapOf(int32_t(state.range(0)));
    for (auto _ : state) {
        const std::string text = WriteElevdump(map);
        benchmark::DoNotOptimize(SaveTextFile(OutputPath(), text).ok);
    }
}
BENCHMARK(BM_WholeTextThenSaveReference)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
