// The document's record and history, through the main window on a 10 000 x 10 000 sheet: what
// stepping back and forward costs against the action itself, what recording costs against the
// same action unrecorded, and the memory of a hundred strokes. Paired runs in one process: the
// median of the pairs' ratios with their spread, and for recording the ratio of the medians too.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <array>
#include <functional>

#include "app/form1.h"
#include "bench_support.h"

namespace vemora::bench {
namespace {

double actionMs(QAction* action) {
    const auto start = Clock::now();
    action->trigger();
    settle();
    return millisecondsSince(start);
}

QAction* entry(Form1& form, const char* name) {
    return form.findChild<QAction*>(QLatin1String(name));
}

// The smallest, middle and largest of a list of ratios.
void reportSpread(benchmark::State& state, const std::string& name, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    state.counters[name + "_min"] = values.front();
    state.counters[name + "_median"] = median(values);
    state.counters[name + "_max"] = values.back();
}

// An action as the user does it: a click or a drag, timed until painted.
using Action = std::function<double(Form1&)>;

double clickAction(Form1& form, int button) {
    return clickMs(form.command(button));
}

// A 3-pixel freehand line along the sheet's diagonal, in 100 moves.
double diagonalStroke(Form1& form) {
    form.hScroll(1)->setValue(3);
    form.option(2)->click();
    PictureBox* sheet = form.sheet();
    const int side = std::min(sheet->width(), sheet->height()) - 1;
    double total =
        mouseMs(sheet, QEvent::MouseButtonPress, QPoint(0, 0), Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 100; ++i) {
        const QPoint at(side * i / 100, side * i / 100);
        total += mouseMs(sheet, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    }
    total += mouseMs(sheet, QEvent::MouseButtonRelease, QPoint(side, side), Qt::LeftButton,
                     Qt::NoButton);
    return total;
}

double fillDragAction(Form1& form) {
    const DragTimes t = fillDrag(form);
    double total = t.press + t.firstMove + t.release;
    for (const double move : t.laterMoves) total += move;
    return total;
}

// Each round: the action, Ctrl+Z, Ctrl+Y, with a user's pause between. Reports the medians and
// spreads of undo / action and redo / action, and undo against C.
void BM_StepBackAndForth(benchmark::State& state, const char* what, Action action) {
    SilentDialogs dialogs;
    Form1 form(Services{dialogs, benchScreen(), QString()});
    form.load();
    setLargeSheetBoxes(form);
    clickMs(form.command(5));
    pause(300);
    std::vector<double> undoRatios, redoRatios, undoMs, actionTimes;
    for (auto _ : state) {
        const double a = action(form);
        pause(200);
        const double u = actionMs(entry(form, "actUndoStep"));
        pause(200);
        const double r = actionMs(entry(form, "actRedoStep"));
        pause(200);
        actionTimes.push_back(a);
        undoMs.push_back(u);
        undoRatios.push_back(u / a);
        redoRatios.push_back(r / a);
        state.SetIterationTime(u / 1000);
    }
    const double c = sheetCopyMs();
    state.counters["C_ms"] = c;
    state.counters["action_ms"] = median(actionTimes);
    state.counters["undo_ms"] = median(undoMs);
    state.counters["undo_per_C"] = median(undoMs) / c;
    reportSpread(state, "undo_per_action", undoRatios);
    reportSpread(state, "redo_per_action", redoRatios);
    state.SetLabel(what);
}
void tenRounds(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}
BENCHMARK_CAPTURE(BM_StepBackAndForth, new_sheet, "Создать рисунок", [](Form1& f) {
    return clickAction(f, 5);
})->Apply(tenRounds);
BENCHMARK_CAPTURE(BM_StepBackAndForth, margin_check, "Проверить отступы", [](Form1& f) {
    return clickAction(f, 7);
})->Apply(tenRounds);
BENCHMARK_CAPTURE(BM_StepBackAndForth, stroke, "диагональ пером 3 пикселя", diagonalStroke)
    ->Apply(tenRounds);
BENCHMARK_CAPTURE(BM_StepBackAndForth, fill_drag, "залить протягиванием", fillDragAction)
    ->Apply(tenRounds);

// The same action on two windows of one process, one recording and one not, in turns: the
// ratio of the recorded to the unrecorded time, each round a pair.
// Two windows of one process with the large sheet made, one recording and one not.
struct RecordedAndPlain {
    enum class Made { RecordedFirst, PlainFirst };
    // bothPlain: the first window does not record either (the control: what the comparison
    // gives for no cost at all). made: which of the two has its sheet made first.
    explicit RecordedAndPlain(bool bothPlain = false, Made made = Made::RecordedFirst) {
        for (Form1* form : made == Made::RecordedFirst ? std::array{&recorded, &plain}
                                                       : std::array{&plain, &recorded}) {
            form->load();
            if (form == &plain || bothPlain) form->document().stopRecording();
            setLargeSheetBoxes(*form);
            clickMs(form->command(5));
        }
        pause(300);
    }
    SilentDialogs dialogs;
    Form1 recorded{Services{dialogs, benchScreen(), QString()}};
    Form1 plain{Services{dialogs, benchScreen(), QString()}};
};

// Pairs of the action in the two windows, each after a user's pause; the window that goes first
// alternates from pair to pair, since the first of a pair is measured a little slower (up to
// 6 % in the control below when one window always went first). Given two pairs of windows, the
// rounds go to them in turns of two. Gives the ratios of the first window's times to the
// second's.
struct Pairs {
    std::vector<double> ratios, on, off;
    // The pairs' ratios (smallest, middle, largest) and the ratio of the two windows' median
    // times, which a slow pair moves less.
    void report(benchmark::State& state, const std::string& name) const {
        reportSpread(state, name, ratios);
        state.counters[name + "_of_medians"] = median(on) / median(off);
    }
};
Pairs pairedRatios(benchmark::State& state, const std::vector<RecordedAndPlain*>& sets,
                   const Action& action) {
    Pairs pairs;
    std::size_t round = 0;
    for (auto _ : state) {
        RecordedAndPlain& windows = *sets[(round / 2) % sets.size()];
        const bool recordedFirst = round % 2 == 0;
        double on = 0, off = 0;
        for (Form1* form : recordedFirst ? std::array{&windows.recorded, &windows.plain}
                                         : std::array{&windows.plain, &windows.recorded}) {
            pause(200);
            (form == &windows.recorded ? on : off) = action(*form);
        }
        ++round;
        pairs.ratios.push_back(on / off);
        pairs.on.push_back(on);
        pairs.off.push_back(off);
        state.SetIterationTime(on / 1000);
    }
    return pairs;
}

void BM_RecordingCost(benchmark::State& state, const char* what, Action action) {
    RecordedAndPlain windows;
    const Pairs pairs = pairedRatios(state, {&windows}, action);
    pairs.report(state, "recorded_per_plain");
    state.counters["first_recorded_per_plain"] = pairs.ratios.front();
    state.SetLabel(what);
}
// A short action's time on the large sheet varies from one run to the next by more than the
// cost being measured: thirty pairs.
void thirtyRounds(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
}
BENCHMARK_CAPTURE(BM_RecordingCost, new_sheet, "Создать рисунок", [](Form1& f) {
    return clickAction(f, 5);
})->Apply(thirtyRounds);
BENCHMARK_CAPTURE(BM_RecordingCost, stroke, "диагональ пером 3 пикселя", diagonalStroke)
    ->Apply(thirtyRounds);

// The margin check (about 2 ms) spreads most: its pairs run from 0.6 to 1.5 even between two
// unrecorded windows, the median of thirty pairs of that control landed anywhere from 0.98 to
// 1.08, and over a hundred pairs it still read 1.00-1.06 from run to run, the window whose sheet
// was made first mostly the slower. Its figures take two pairs of windows, the recording one's
// sheet made first in one and second in the other, and two hundred pairs, a hundred each.
struct TwoPairsOfWindows {
    explicit TwoPairsOfWindows(bool bothPlain = false)
        : recordedFirst(bothPlain, RecordedAndPlain::Made::RecordedFirst),
          plainFirst(bothPlain, RecordedAndPlain::Made::PlainFirst) {}
    std::vector<RecordedAndPlain*> sets() { return {&recordedFirst, &plainFirst}; }
    RecordedAndPlain recordedFirst, plainFirst;
};
void twoHundredRounds(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);
}
double marginCheck(Form1& form) {
    return clickAction(form, 7);
}
void BM_RecordingCostOfTheMarginCheck(benchmark::State& state) {
    TwoPairsOfWindows windows;
    const Pairs pairs = pairedRatios(state, windows.sets(), marginCheck);
    pairs.report(state, "recorded_per_plain");
    state.counters["first_recorded_per_plain"] = pairs.ratios.front();
    state.SetLabel("Проверить отступы");
}
BENCHMARK(BM_RecordingCostOfTheMarginCheck)->Apply(twoHundredRounds);

// The margin check once the history is full (a hundred steps, the oldest going at every step),
// as after an hour's work.
void BM_RecordingCostWithAFullHistory(benchmark::State& state) {
    TwoPairsOfWindows windows;
    for (RecordedAndPlain* set : windows.sets())
        for (int i = 0; i < 100; ++i)
            for (Form1* form : {&set->recorded, &set->plain}) marginCheck(*form);
    pause(300);
    pairedRatios(state, windows.sets(), marginCheck).report(state, "recorded_per_plain");
    state.counters["steps"] = windows.recordedFirst.recorded.document().history().stepCount();
    state.SetLabel("Проверить отступы");
}
BENCHMARK(BM_RecordingCostWithAFullHistory)->Apply(twoHundredRounds);

// The control of the figures above: the margin check in windows that all do not record, taken
// in the same turns. How far its median lands from 1 is how far the comparison itself moves from
// run to run.
void BM_PlainAgainstPlain(benchmark::State& state) {
    TwoPairsOfWindows windows(true);
    pairedRatios(state, windows.sets(), marginCheck).report(state, "one_per_other");
    state.SetLabel("Проверить отступы, none recording");
}
BENCHMARK(BM_PlainAgainstPlain)->Apply(twoHundredRounds);

// A drag move alone (the median of the later moves of a fill drag), recorded against plain.
void BM_RecordingCostOfADragMove(benchmark::State& state) {
    RecordedAndPlain windows;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double on = median(fillDrag(windows.recorded).laterMoves);
        const double off = median(fillDrag(windows.plain).laterMoves);
        ratios.push_back(on / off);
        state.SetIterationTime(on / 1000);
    }
    reportSpread(state, "recorded_per_plain", ratios);
}
BENCHMARK(BM_RecordingCostOfADragMove)->Apply(thirtyRounds);

// A hundred strokes on the large sheet: what the history holds for them beyond the sheet and
// its snapshot, once packed.
void BM_HundredStrokesMemory(benchmark::State& state) {
    for (auto _ : state) {
        SilentDialogs dialogs;
        Form1 form(Services{dialogs, benchScreen(), QString()});
        form.load();
        setLargeSheetBoxes(form);
        clickMs(form.command(5));
        const std::size_t before = form.document().history().bytes();
        double strokes = 0;
        for (int i = 0; i < 100; ++i) strokes += diagonalStroke(form);
        form.document().drainWorkers();
        const std::size_t bytes = form.document().history().bytes() - before;
        state.counters["history_MB"] = double(bytes) / (1 << 20);
        state.counters["steps"] = form.document().history().stepCount();
        state.SetIterationTime(strokes / 1000);
    }
}
BENCHMARK(BM_HundredStrokesMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace vemora::bench
