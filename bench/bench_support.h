#pragma once

#include <benchmark/benchmark.h>
#include <QColor>
#include <QFont>
#include <QLineEdit>

#include "app/form1.h"
#include "platform/dialogs.h"
#include "sheet/sheet_maker.h"

namespace vemora::bench {

// Dialogs that answer at once: OK, Yes, cancel.
class SilentDialogs : public Dialogs {
public:
    int messageBox(const QString&, int buttons, const QString&) override {
        return buttons == kButtonsYesNo ? kAnswerYes : kAnswerOk;
    }
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
    std::optional<ScreenCalibration> calibrateScreen(const ScreenCalibration&) override {
        return std::nullopt;
    }
    bool choosePrinter(QPrinter&) override { return false; }
};

// A sheet of 312.5 cm at 32 pixels per cm: 10000 pixels a side, no margins.
inline void makeLargeSheet(Form1& form) {
    for (int box : {9, 10, 11, 13}) form.text(box)->setText(QStringLiteral("0"));
    form.text(2)->setText(QStringLiteral("31250"));
    form.text(15)->setText(QStringLiteral("781.25"));
    createSheet(form);
}

// Runs a benchmark on the default sheet (argument 0) and on a 10000 x 10000 sheet (argument
// 10000), 20 times each, timed by the benchmark itself.
inline void onDefaultAndLargeSheet(benchmark::internal::Benchmark* run) {
    run->Arg(0)->Arg(10000)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
}

}  // namespace vemora::bench
