// Rubber bands: a fill drag made of real mouse events on the sheet, on the default sheet and on
// a 10 000 x 10 000 sheet, the first drag after a new sheet or after any other snapshot and the
// ones after it. A move's cost must follow the band, never the sheet: the first move of a drag
// included, since the sheet never shares its pixels with the snapshot.

#include <benchmark/benchmark.h>
#include <QPushButton>
#include <vector>

#include "app/form1.h"
#include "bench_support.h"

namespace vemora::bench {
namespace {

// Before every other drag the margin check takes a snapshot, so that half the drags follow a
// snapshot taken by another action and half follow the previous drag. The time of an iteration
// is the mean move.
void BM_FillDrag(benchmark::State& state) {
    SilentDialogs dialogs;
    Form1 form(Services{dialogs, benchScreen(), QString()});
    form.load();
    if (state.range(0) > 0) {
        setLargeSheetBoxes(form);
        clickMs(form.command(5));
    }
    std::vector<double> presses, firstMoves, laterMoves;
    int drags = 0;
    for (auto _ : state) {
        if (drags++ % 2 == 1) clickMs(form.command(7));
        const DragTimes times = fillDrag(form);
        presses.push_back(times.press);
        firstMoves.push_back(times.firstMove);
        laterMoves.insert(laterMoves.end(), times.laterMoves.begin(), times.laterMoves.end());
        double total = times.firstMove;
        for (double ms : times.laterMoves) total += ms;
        state.SetIterationTime(total / 50 / 1000);
    }
    const double c = sheetCopyMs();
    state.counters["C_ms"] = c;
    state.counters["press_ms"] = median(presses);
    state.counters["first_move_ms"] = median(firstMoves);
    state.counters["later_move_ms"] = median(laterMoves);
    state.counters["first_move_per_C"] = median(firstMoves) / c;
    state.counters["sheet_side"] = form.module().picW;
}
BENCHMARK(BM_FillDrag)
    ->Arg(0)
    ->Arg(10000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

}  // namespace
}  // namespace vemora::bench
