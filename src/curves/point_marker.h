#pragma once

#include <QPointF>

namespace vemora {

class MainWindow;

// Maps a world point to the sheet (32-bit sheet units) and draws it as the curves and data
// points do: a circle of the point diameter, or a single point at the smallest diameter, in the
// sheet's pen colour, pen width and fill mode. Fails for a zero scale or a position beyond the
// 32-bit real range.
QPointF plotPoint(MainWindow& form, double X, double Y);

// The first-point boxes show the point last computed. Writing them is deferred to the moments
// when they can be seen (a step prompt, the end, a failure): writing a million texts nobody sees
// would cost more than drawing the points.
class ShownPoint {
public:
    explicit ShownPoint(MainWindow& form) : form_(form) {}
    void set(double X, double Y);
    void show();

private:
    MainWindow& form_;
    bool pending_ = false;
    double X_ = 0, Y_ = 0;
};

// The step prompt after a point: the sheet and the first-point boxes show the point before the
// question. Returns whether to go on (the answer is kept in stepAnswer).
bool askToContinue(MainWindow& form);

}  // namespace vemora
