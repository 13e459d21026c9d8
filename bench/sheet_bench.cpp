// Start-up and the sheet's own actions on a 10 000 x 10 000 sheet, through the main window:
// "Создать рисунок", "Проверить отступы" and "Отменить действие", the first time in a fresh
// process (a probe process per sample) and the tenth time. Every figure is also given as a
// ratio to C, one copy of the sheet's 400 MB between warm buffers, measured in the same run.

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPushButton>
#include <chrono>

#include "app/form1.h"
#include "bench_support.h"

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

// The median of each figure ("name_ms") and its ratio to the median of C_ms.
void reportMedians(benchmark::State& state, std::map<std::string, std::vector<double>>& figures) {
    const double c = median(figures["C_ms"]);
    for (const auto& [name, values] : figures) {
        const double m = median(values);
        state.counters[name] = m;
        if (name != "C_ms") state.counters[name.substr(0, name.size() - 3) + "_per_C"] = m / c;
    }
}

// The figures of one probe action, a fresh process per iteration: the median of each figure
// and its ratio to C.
void BM_FirstTime(benchmark::State& state, const char* action) {
    std::map<std::string, std::vector<double>> figures;
    for (auto _ : state) {
        const std::map<std::string, double> run = runProbe(VEMORA_ACTION_PROBE, {action});
        if (run.empty()) {
            state.SkipWithError("the probe failed");
            return;
        }
        for (const auto& [name, value] : run) figures[name].push_back(value);
        const auto main = run.count("action_ms") ? run.at("action_ms") : run.at("first_move_ms");
        state.SetIterationTime(main / 1000);
    }
    figures["C_ms"].push_back(sheetCopyMs());
    reportMedians(state, figures);
}
void ninePrograms(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(9);
}
BENCHMARK_CAPTURE(BM_FirstTime, create, "create")->Apply(ninePrograms);
BENCHMARK_CAPTURE(BM_FirstTime, margins, "margins")->Apply(ninePrograms);
BENCHMARK_CAPTURE(BM_FirstTime, undo, "undo")->Apply(ninePrograms);
BENCHMARK_CAPTURE(BM_FirstTime, drag, "drag")->Apply(ninePrograms);

// Ten clicks of one button in one process, the setup of each done before it; with the argument,
// a user's pause (milliseconds) before each click. Reports the first and the tenth click and the
// median of clicks two to ten, with their ratios to C.
template <typename Setup>
void tenClicks(benchmark::State& state, int button, Setup setup) {
    SilentDialogs dialogs;
    Form1 form(Services{dialogs, benchScreen(), QString()});
    form.load();
    setLargeSheetBoxes(form);
    std::vector<double> clicks;
    for (auto _ : state) {
        setup(form, int(clicks.size()));
        pause(int(state.range(0)));
        clicks.push_back(clickMs(form.command(button)));
        state.SetIterationTime(clicks.back() / 1000);
    }
    const double c = sheetCopyMs();
    state.counters["C_ms"] = c;
    state.counters["first_ms"] = clicks.front();
    state.counters["tenth_ms"] = clicks.back();
    state.counters["tenth_per_C"] = clicks.back() / c;
    state.counters["later_median_per_C"] =
        median(std::vector<double>(clicks.begin() + 1, clicks.end())) / c;
}

void BM_CreateSheetTenTimes(benchmark::State& state) {
    tenClicks(state, 5, [](Form1&, int) {});
}

void BM_MarginCheckTenTimes(benchmark::State& state) {
    tenClicks(state, 7, [](Form1& form, int n) {
        if (n == 0) clickMs(form.command(5));
    });
}

// Each undo takes back a margin check made just before it.
void BM_UndoTenTimes(benchmark::State& state) {
    tenClicks(state, 10, [](Form1& form, int n) {
        if (n == 0) clickMs(form.command(5));
        clickMs(form.command(7));
    });
}

#ifdef VEMORA_XVFB_PROBE
// The real window under Xvfb (the xcb platform), a fresh X server and process per iteration:
// from the click sent through the X server until the screen shows the frame, for the first
// sheet, margin check, undo and drag moves of the process (see xvfb_probe.cpp).
void BM_XvfbClickToFrame(benchmark::State& state) {
    const std::string xvfbRun = "/usr/bin/xvfb-run";
    if (access(xvfbRun.c_str(), X_OK) != 0) {
        state.SkipWithError("xvfb-run is not installed");
        return;
    }
    std::map<std::string, std::vector<double>> figures;
    for (auto _ : state) {
        const std::map<std::string, double> run =
            runProbe(xvfbRun, {"-a", "-s", "-screen 0 1280x1024x24", VEMORA_XVFB_PROBE});
        if (run.empty()) {
            state.SkipWithError("the probe failed");
            return;
        }
        for (const auto& [name, value] : run) figures[name].push_back(value);
        state.SetIterationTime(run.at("create_ms") / 1000);
    }
    reportMedians(state, figures);
}
BENCHMARK(BM_XvfbClickToFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
#endif

#ifdef VEMORA_XVFB_ZOOM_PROBE
// The zoomed view under Xvfb: one process runs twelve paired rounds of every zoom against true
// size (see xvfb_zoom_probe.cpp); the counters are its medians and spreads of the ratios.
void BM_XvfbZoomedView(benchmark::State& state) {
    for (auto _ : state) {
        const std::map<std::string, double> run = runProbe(
            "/usr/bin/xvfb-run", {"-a", "-s", "-screen 0 1280x1024x24", VEMORA_XVFB_ZOOM_PROBE});
        if (run.empty()) {
            state.SkipWithError("the probe failed (is xvfb-run installed?)");
            return;
        }
        for (const auto& [name, value] : run) state.counters[name] = value;
        state.SetIterationTime(run.at("paint_ms_1") / 1000);
    }
}
BENCHMARK(BM_XvfbZoomedView)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

void clicksAtTwoPaces(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}
BENCHMARK(BM_CreateSheetTenTimes)->Apply(clicksAtTwoPaces);
BENCHMARK(BM_MarginCheckTenTimes)->Apply(clicksAtTwoPaces);
BENCHMARK(BM_UndoTenTimes)->Apply(clicksAtTwoPaces);

}  // namespace
}  // namespace vemora::bench
