// The editing tools and the size change in the editor window, each measured from the event to
// the painted canvas on the 16 x 16-page map (and a pen press on the 64 x 64-page map).
// Runs offscreen.

#include "big_map.h"
#include "ui/form_size.h"
#include "ui_window.h"

#include <QAbstractButton>
#include <benchmark/benchmark.h>

namespace {

using namespace elev;
using namespace elev::bench;

const CellGrid& Map16() {
    static const CellGrid map = MakeBigMap(16);
    return map;
}

// "OK" of the size dialog after a page was added on each side, until the canvas is painted:
// the snapshot, the new map with the old cells, the selection and the layer pulled onto it,
// the whole-map redraw and the new undo grid.
void BM_SizeChangeAddPageEachSide16(benchmark::State& state) {
    Window w;
    ui::Form_Size* dialog = w.form->sizeDialog();
    for (auto _ : state) {
        state.PauseTiming();
        w.form->ShowNewMap(Map16(), "big.txt");
        w.click("Command_ElevSize");
        for (MapSide side : {MapSide::North, MapSide::West, MapSide::East, MapSide::South})
            dialog->pageClicked(side, true);
        w.form->canvas()->repaint();
        state.ResumeTiming();
        dialog->okClicked();
        w.form->canvas()->repaint();
    }
    if (w.form->map()->width() != Map16().width() + 256)
        state.SkipWithError("the map did not grow");
}
BENCHMARK(BM_SizeChangeAddPageEachSide16)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
