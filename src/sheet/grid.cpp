#include "sheet/grid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>

#include "platform/numbers.h"
#include "sheet/conversions.h"
#include "sheet/main_window.h"

namespace vemora {

namespace {

// How far beyond the sheet a grid line may lie and still have its number show on the sheet:
// numbers start 0.6 cm left of their line and are a few cm long at most.
constexpr double kNumberReachCm = 50.0;

std::int64_t ceilDiv(double value, std::int64_t step) {
    return std::int64_t(std::ceil(value / double(step)));
}
std::int64_t floorDiv(double value, std::int64_t step) {
    return std::int64_t(std::floor(value / double(step)));
}

void drawVerticalLines(MainWindow& form, const SheetState& s, double plotW, double plotH) {
    Canvas& sheet = form.sheet()->canvas();
    const std::int32_t nX = toInt32(plotW);
    const std::int32_t sX = toInt32(double(s.gridDX));
    const double left = double(s.marginLeft);
    const double visibleLow = sheet.scaleLeft() - left - kNumberReachCm;
    const double visibleHigh = sheet.scaleLeft() + sheet.scaleWidth() - left + kNumberReachCm;
    const bool numbers = form.check(1)->isChecked();
    const QColor grey(kGridGrey, kGridGrey, kGridGrey);
    for (const std::int64_t i : gridOffsets(nX, sX, std::min(visibleLow, visibleHigh),
                                            std::max(visibleLow, visibleHigh))) {
        form.module().loopI = std::int32_t(i);
        sheet.line(left + double(i), plotH + double(s.marginBottom), left + double(i),
                   double(s.marginBottom), grey);
        sheet.setCurrent(left + double(i) - 0.6, double(s.marginBottom) - 0.2);
        if (numbers) sheet.printNumber(trunc3(double(s.MX) * double(i) + double(s.Xmin)));
    }
}

void drawHorizontalLines(MainWindow& form, const SheetState& s, double plotW, double plotH) {
    Canvas& sheet = form.sheet()->canvas();
    const std::int32_t nY = toInt32(plotH);
    const std::int32_t sY = toInt32(double(s.gridDY));
    const double bottom = double(s.marginBottom);
    const double edgeA = sheet.scaleTop() - bottom,
                 edgeB = sheet.scaleTop() + sheet.scaleHeight() - bottom;
    const bool numbers = form.check(1)->isChecked();
    const QColor grey(kGridGrey, kGridGrey, kGridGrey);
    for (const std::int64_t j : gridOffsets(nY, sY, std::min(edgeA, edgeB) - kNumberReachCm,
                                            std::max(edgeA, edgeB) + kNumberReachCm)) {
        form.module().loopJ = std::int32_t(j);
        sheet.line(double(s.marginLeft), bottom + double(j), plotW + double(s.marginLeft),
                   bottom + double(j), grey);
        sheet.setCurrent(0.0, bottom + double(j) + 0.4);
        if (numbers) sheet.printNumber(trunc3(double(s.MY) * double(j) + double(s.Ymin)));
    }
}

}  // namespace

std::vector<std::int64_t> gridOffsets(std::int32_t bound, std::int32_t step, double visibleLow,
                                      double visibleHigh) {
    std::vector<std::int64_t> offsets;
    if (step == 0) return offsets;
    const std::int64_t s = step;
    // The loop runs from 0 toward bound in steps of s: upward to a bound of 0 or more, downward
    // to a bound of 0 or less, and not at all when the step points away from the bound.
    if ((s > 0 && bound < 0) || (s < 0 && bound > 0)) return offsets;
    const double low = std::max(visibleLow, double(std::min<std::int64_t>(0, bound)));
    const double high = std::min(visibleHigh, double(std::max<std::int64_t>(0, bound)));
    if (low > high) return offsets;
    std::int64_t kFirst, kLast;
    if (s > 0) {
        kFirst = std::max<std::int64_t>(0, ceilDiv(low, s));
        kLast = floorDiv(high, s);
    } else {
        kFirst = std::max<std::int64_t>(0, ceilDiv(high, s));
        kLast = floorDiv(low, s);
    }
    for (std::int64_t k = kFirst; k <= kLast; ++k) offsets.push_back(k * s);
    return offsets;
}

double trunc3(double value) {
    return std::trunc(value * 1000.0) / 1000.0;
}

void drawGrid(MainWindow& form) {
    const SheetState& s = form.state();
    Canvas& sheet = form.sheet()->canvas();
    sheet.setPenColor(Qt::black);
    sheet.setPenWidth(1);
    const double plotW = plotWidthCm(s), plotH = plotHeightCm(s);
    drawVerticalLines(form, s, plotW, plotH);
    drawHorizontalLines(form, s, plotW, plotH);
    form.applyDialogColor();
}

}  // namespace vemora
