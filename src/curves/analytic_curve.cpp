#include "curves/analytic_curve.h"

#include <QLineEdit>
#include <QRadioButton>
#include <cmath>

#include "curves/point_marker.h"
#include "platform/failure.h"
#include "platform/numbers.h"
#include "sheet/main_window.h"
#include "sheet/sheet_params.h"
#include "sheet/snapshot.h"

namespace vemora {

namespace {

const QString kEnterDataCorrectly = QStringLiteral("Введите правильно данные");

void drawCurve(MainWindow& form, PointPlotter& points) {
    takeSnapshot(form);
    readSheetParams(form);
    SheetState& s = form.state();
    s.itemCount = parseInt16(form.text(40)->text());
    const CurveCoefficients k{parseReal(form.text(20)->text()), parseReal(form.text(21)->text()),
                              parseReal(form.text(22)->text()), parseReal(form.text(23)->text())};
    s.k0 = k.k0;
    s.k1 = k.k1;
    s.k2 = k.k2;
    s.k3 = k.k3;
    const std::int32_t N = s.itemCount;
    s.arrX.resize(0, N);
    s.arrY.resize(0, N);
    const CurveForm curve = selectedCurveForm(form);
    std::int32_t& i = form.module().loopI;
    for (i = 0; i <= N; ++i) {
        // The argument is kept before the value is computed, which may fail.
        const double X = s.arrX.at(i) = curveArgument(s.Xmin, s.Xmax, i, N);
        const double Y = s.arrY.at(i) = curveValue(curve, k, X);
        if (!points.plot(X, Y)) break;
    }
    points.finish();
    form.sheet()->refresh();
    form.option(1)->setChecked(true);
}

}  // namespace

double curveArgument(float Xmin, float Xmax, std::int32_t i, std::int32_t N) {
    return double(Xmin) + checkedDiv((double(Xmax) - double(Xmin)) * double(i), double(N));
}

double curveValue(CurveForm form, const CurveCoefficients& k, double X) {
    double Y = 0;
    switch (form) {
        case CurveForm::Cubic:
            Y = k.k0 + k.k1 * X + k.k2 * std::pow(X, 2.0) + k.k3 * std::pow(X, 3.0);
            break;
        case CurveForm::Exponential:
            Y = k.k0 + k.k1 * X + k.k2 * std::exp(k.k3 * X);
            break;
        case CurveForm::Sine:
            Y = k.k0 + k.k1 * X + k.k2 * std::sin(k.k3 * X);
            break;
    }
    if (!std::isfinite(Y)) throw Failure(QStringLiteral("curve value beyond the real range"));
    return Y;
}

CurveForm selectedCurveForm(const MainWindow& form) {
    if (form.option(10)->isChecked()) return CurveForm::Exponential;
    if (form.option(11)->isChecked()) return CurveForm::Sine;
    return CurveForm::Cubic;
}

void curveOptionClicked(MainWindow& form) {
    if (!form.option(13)->isChecked())
        return;  // in mouse mode the option selects the freehand curve
    drawSelectedCurve(form);
}

void drawSelectedCurve(MainWindow& form) {
    PointPlotter points{form};
    const bool finished = trap(form, QString(), [&] { drawCurve(form, points); });
    if (!finished) {
        points.finish();
        form.sheet()->refresh();
        reportFailure(form.dialogs(), kEnterDataCorrectly);
    }
}

}  // namespace vemora
