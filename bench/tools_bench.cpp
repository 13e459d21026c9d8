// Rubber bands: the cost of one mouse move of a fill drag, on the default sheet and on a
// 10000 x 10000 sheet. What the user sees after each move must be exactly a full restore of the
// snapshot plus the band; the cost must follow the band, not the sheet.

#include <benchmark/benchmark.h>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_support.h"
#include "app/form1.h"
#include "sheet/sheet_maker.h"
#include "tools/mouse_gestures.h"

namespace vemora::bench {
namespace {

void BM_FillDragMove(benchmark::State& state) {
    SilentDialogs dialogs;
    Form1 form(Services{dialogs, {1024, 768, 320, 240}, QString()});
    form.load();
    if (state.range(0) > 0) makeLargeSheet(form);
    std::vector<double> moves, firstMoves;
    for (auto _ : state) {
        form.option(16)->setChecked(true);
        // A drag from (3, 3) cm growing to about 8 x 6 cm over 50 moves.
        sheetMousePressed(form, kLeftButton, 0, 3.0f, 3.0f);
        double total = 0;
        for (int i = 1; i <= 50; ++i) {
            const float x = 3.0f + 0.16f * i, y = 3.0f + 0.12f * i;
            const auto start = std::chrono::steady_clock::now();
            sheetMouseMoved(form, kLeftButton, 0, x, y);
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            (i == 1 ? firstMoves : moves).push_back(seconds);
            total += seconds;
        }
        sheetMouseReleased(form, kLeftButton, 0, 11.0f, 9.0f);
        state.SetIterationTime(total / 50);
    }
    // The first move of a drag makes the sheet's image its own again (it shares the snapshot's
    // since the press): one copy of the sheet, reported apart.
    std::sort(moves.begin(), moves.end());
    std::sort(firstMoves.begin(), firstMoves.end());
    state.counters["median_first_move_us"] = firstMoves[firstMoves.size() / 2] * 1e6;
    state.counters["median_move_us"] = moves[moves.size() / 2] * 1e6;
    state.counters["max_move_us"] = moves.back() * 1e6;
    state.counters["sheet_side"] = form.module().picW;
}
BENCHMARK(BM_FillDragMove)->Apply(onDefaultAndLargeSheet);

}  // namespace
}  // namespace vemora::bench
