// Start-up and sheet creation.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <QLineEdit>

#include <chrono>

#include "bench_support.h"
#include "app/form1.h"
#include "sheet/sheet_maker.h"

extern char** environ;

namespace vemora::bench {
namespace {

// From process start to the first sheet shown, the whole program start included.
void BM_StartupToFirstSheet(benchmark::State& state) {
    for (auto _ : state) {
        pid_t pid = 0;
        char program[] = VEMORA_STARTUP_PROBE;
        char* args[] = {program, nullptr};
        const auto start = std::chrono::steady_clock::now();
        if (posix_spawn(&pid, program, nullptr, nullptr, args, environ) != 0) {
            state.SkipWithError("cannot start the probe");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const auto seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the probe did not reach the start-up message");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_StartupToFirstSheet)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// "Создать рисунок" on the default sheet (736 x 544) and on a 10000 x 10000 sheet.
void BM_CreateSheet(benchmark::State& state) {
    const int side = int(state.range(0));
    SilentDialogs dialogs;
    Form1 form(Services{dialogs, {1024, 768, 320, 240}, QString()});
    form.load();
    if (side > 0) {
        // 312.5 cm at 32 pixels per cm: 10000 pixels a side, no margins.
        for (int box : {9, 10, 11, 13}) form.text(box)->setText(QStringLiteral("0"));
        form.text(2)->setText(QStringLiteral("31250"));
        form.text(15)->setText(QStringLiteral("781.25"));
    }
    for (auto _ : state) {
        createSheet(form);
        benchmark::DoNotOptimize(form.sheet()->image().constBits());
    }
    state.counters["width"] = form.module().picW;
    state.counters["height"] = form.module().picH;
    state.counters["Mpixel/s"] = benchmark::Counter(
        double(form.module().picW) * form.module().picH * 1e-6 * double(state.iterations()),
        benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CreateSheet)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A sheet that has been drawn on and is then made again: the common case while working.
void BM_CreateSheetAfterDrawing(benchmark::State& state) {
    SilentDialogs dialogs;
    Form1 form(Services{dialogs, {1024, 768, 320, 240}, QString()});
    form.load();
    for (int box : {9, 10, 11, 13}) form.text(box)->setText(QStringLiteral("0"));
    form.text(2)->setText(QStringLiteral("31250"));
    form.text(15)->setText(QStringLiteral("781.25"));
    createSheet(form);
    for (auto _ : state) {
        state.PauseTiming();
        form.sheet()->canvas().line(0, 0, 100, 100);  // makes the sheet its own again
        state.ResumeTiming();
        createSheet(form);
    }
}
BENCHMARK(BM_CreateSheetAfterDrawing)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace vemora::bench
