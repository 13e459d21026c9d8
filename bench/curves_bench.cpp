// An analytic curve of 32767 intervals on the default sheet, the whole action: the click on
// "кривая" in coordinate mode until the event loop has painted the points.

#include <benchmark/benchmark.h>
#include <QLineEdit>
#include <QRadioButton>

#include "app/form1.h"
#include "bench_support.h"

namespace vemora::bench {
namespace {

void BM_CurveOfLargestN(benchmark::State& state) {
    SilentDialogs dialogs;
    Form1 form(Services{dialogs, benchScreen(), QString()});
    form.load();
    form.option(13)->setChecked(true);
    form.option(11)->setChecked(true);  // 15 + 10 sin(X / 300): a wave over the plot
    form.text(20)->setText(QStringLiteral("15"));
    form.text(22)->setText(QStringLiteral("10"));
    form.text(23)->setText(QStringLiteral("0.00333"));
    form.text(40)->setText(QStringLiteral("32767"));
    for (auto _ : state) {
        state.SetIterationTime(clickMs(form.option(2)) / 1000);
        form.option(13)->setChecked(true);
    }
    state.counters["points/s"] =
        benchmark::Counter(32768.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CurveOfLargestN)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vemora::bench
