#include "sheet/calibration.h"

#include <algorithm>

#include "platform/failure.h"
#include "platform/numbers.h"

namespace vemora {

namespace {

std::optional<CalibrationProblem> axisProblem(const AxisClick& first, const AxisClick& second,
                                              CalibrationProblem samePixel,
                                              CalibrationProblem sameValue) {
    if (first.pixel == second.pixel || first.sheet == second.sheet) return samePixel;
    if (first.value == second.value) return sameValue;
    return std::nullopt;
}

struct AxisFit {
    float scale = 0, low = 0, high = 0;
    float nearMargin = 0, farMargin = 0;
};

// One axis: the scale in world units per cm through the two clicks, the range, and the
// margins before and after the plot area. The margin is placed with the scale as stored, so
// that both clicks land as close to their values as the rounding of the boxes allows.
AxisFit fitAxis(const std::array<AxisClick, 2>& clicks, float typedLow, float typedHigh,
                double sheetExtentCm) {
    const AxisClick& a = clicks[0];
    const AxisClick& b = clicks[1];
    AxisFit fit;
    fit.scale = asStoredInBox(checkedDiv(b.value - a.value, b.sheet - a.sheet));
    const double lowValue = std::min(a.value, b.value), highValue = std::max(a.value, b.value);
    const bool rangeHolds = typedLow <= lowValue && highValue <= typedHigh;
    fit.low = rangeHolds ? typedLow : asStoredInBox(lowValue);
    fit.high = rangeHolds ? typedHigh : asStoredInBox(highValue);
    const double scale = fit.scale, low = fit.low;
    const double margin = ((a.sheet - checkedDiv(a.value - low, scale)) +
                           (b.sheet - checkedDiv(b.value - low, scale))) /
                          2;
    fit.nearMargin = asStoredInBox(margin);
    const double plotCm = checkedDiv(double(fit.high) - low, scale);
    fit.farMargin = asStoredInBox(sheetExtentCm - double(fit.nearMargin) - plotCm);
    return fit;
}

}  // namespace

std::optional<CalibrationProblem> xAxisProblem(const AxisClick& first, const AxisClick& second) {
    return axisProblem(first, second, CalibrationProblem::SameColumn,
                       CalibrationProblem::EqualXValues);
}

std::optional<CalibrationProblem> yAxisProblem(const AxisClick& first, const AxisClick& second) {
    return axisProblem(first, second, CalibrationProblem::SameRow,
                       CalibrationProblem::EqualYValues);
}

float asStoredInBox(double value) {
    return parseSingle(formatSingle(toSingle(value)));
}

Calibration solveCalibration(const CalibrationInput& in) {
    if (xAxisProblem(in.xAxis[0], in.xAxis[1]) || yAxisProblem(in.yAxis[0], in.yAxis[1]))
        throw Failure(QStringLiteral("the clicks cannot calibrate an axis"));
    const AxisFit x = fitAxis(in.xAxis, in.Xmin, in.Xmax, in.sheetWidthCm);
    const AxisFit y = fitAxis(in.yAxis, in.Ymin, in.Ymax, in.sheetHeightCm);
    Calibration c;
    c.MX = x.scale;
    c.Xmin = x.low;
    c.Xmax = x.high;
    c.marginLeft = x.nearMargin;
    c.marginRight = x.farMargin;
    c.MY = y.scale;
    c.Ymin = y.low;
    c.Ymax = y.high;
    c.marginBottom = y.nearMargin;
    c.marginTop = y.farMargin;
    return c;
}

}  // namespace vemora
