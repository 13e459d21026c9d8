#pragma once

#include <cstdint>

namespace vemora {

class MainWindow;

enum class CurveForm { Cubic, Exponential, Sine };

struct CurveCoefficients {
    double k0 = 0, k1 = 0, k2 = 0, k3 = 0;
};

// The argument of point i of N: Xmin + ((Xmax - Xmin) * i) / N, the product formed first.
// N = 0 fails (0 / 0).
double curveArgument(float Xmin, float Xmax, std::int32_t i, std::int32_t N);

// The value of the curve at X. A value beyond the real range (exp overflowing) fails.
double curveValue(CurveForm form, const CurveCoefficients& k, double X);

// "кривая" clicked: in coordinate mode, N + 1 points of the selected form from Xmin to Xmax.
void curveOptionClicked(MainWindow& form);

// The form chosen in "вид кривой", and its curve drawn from the boxes as "кривая" draws it in
// coordinate mode (in either mode).
CurveForm selectedCurveForm(const MainWindow& form);
void drawSelectedCurve(MainWindow& form);

}  // namespace vemora
