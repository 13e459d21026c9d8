// The sheet outside the program: saving it as BMP (the reference, the program's own way out),
// exporting PNG and PDF, and printing to a PDF file, timed in the same run and given as ratios
// to the BMP save. The first round (a fresh process's first export) is reported apart.

#include <benchmark/benchmark.h>
#include <QAction>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <chrono>

#include "app/form1.h"
#include "bench_support.h"
#include "pictures/exports.h"
#include "pictures/picture_saving.h"
#include "sheet/sheet_maker.h"

namespace vemora::bench {
namespace {

// Every file dialog answers the same name; the printer prints to a PDF file on A4.
class ExportDialogs : public SilentDialogs {
public:
    QString file;
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return file; }
    bool choosePrinter(QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printer.setPageSize(QPageSize(QPageSize::A4));
        return true;
    }
};

template <typename Action>
double secondsOf(Action&& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Argument: the sheet's side in pixels (at 32 pixels per cm, grid every 4 and 2 cm).
void BM_ExportSheet(benchmark::State& state) {
    const int side = int(state.range(0));
    QTemporaryDir dir;
    ExportDialogs dialogs;
    Form1 form(Services{dialogs, {1024, 768, 320, 240}, dir.path()});
    form.load();
    for (int box : {9, 10, 11, 13}) form.text(box)->setText(QStringLiteral("0"));
    form.text(2)->setText(QString::number(side / 32.0 * 100));   // MX 100 units per cm
    form.text(15)->setText(QString::number(side / 32.0 * 2.5));  // MY 2.5 units per cm
    createSheet(form);

    const char* names[] = {"bmp", "png", "pdf", "print"};
    double total[4] = {}, first[4] = {};
    bool firstRound = true;
    for (auto _ : state) {
        double round[4];
        dialogs.file = dir.filePath(QStringLiteral("sheet.bmp"));
        round[0] = secondsOf([&] { savePictureAction(form); });
        dialogs.file = dir.filePath(QStringLiteral("sheet.png"));
        round[1] = secondsOf([&] { exportPngAction(form); });
        dialogs.file = dir.filePath(QStringLiteral("sheet.pdf"));
        round[2] = secondsOf([&] { exportPdfAction(form); });
        dialogs.file = dir.filePath(QStringLiteral("printed.pdf"));
        round[3] = secondsOf([&] { printAction(form); });
        for (int i = 0; i < 4; ++i) {
            (firstRound ? first : total)[i] += round[i];
        }
        state.SetIterationTime(round[0] + round[1] + round[2] + round[3]);
        firstRound = false;
    }
    const double repeats = double(state.iterations() - 1);
    for (int i = 0; i < 4; ++i) {
        state.counters[std::string(names[i]) + "_ms"] = total[i] / repeats * 1e3;
        state.counters[std::string("first_") + names[i] + "_ms"] = first[i] * 1e3;
        if (i > 0) state.counters[std::string(names[i]) + "/bmp"] = total[i] / total[0];
    }
}
BENCHMARK(BM_ExportSheet)
    ->Arg(1000)
    ->Arg(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4);

}  // namespace
}  // namespace vemora::bench
