#include "curves/point_marker.h"

#include <QLineEdit>

#include "platform/numbers.h"
#include "sheet/conversions.h"
#include "sheet/main_window.h"

namespace vemora {

QPointF plotPoint(MainWindow& form, double X, double Y) {
    const SheetState& s = form.state();
    const float xs = toSingle(worldXToSheet(s, X));
    const float ys = toSingle(worldYToSheet(s, Y));
    Canvas& sheet = form.sheet()->canvas();
    if (s.pointDiameter > 0.01f) {
        sheet.circle(xs, ys, double(s.pointDiameter) / 2);
    } else {
        sheet.point(xs, ys);
    }
    return QPointF(xs, ys);
}

void ShownPoint::set(double X, double Y) {
    X_ = X;
    Y_ = Y;
    pending_ = true;
}

void ShownPoint::show() {
    if (!pending_) return;
    form_.text(4)->setText(formatDouble(X_));
    form_.text(6)->setText(formatDouble(Y_));
    pending_ = false;
}

bool askToContinue(MainWindow& form) {
    form.sheet()->refresh();
    form.state().stepAnswer = form.dialogs().messageBox(QStringLiteral("ПРОДОЛЖИТЬ ДВИЖЕНИЕ"),
                                                        kButtonsYesNo, kMessageTitle);
    return form.state().stepAnswer == kAnswerYes;
}

}  // namespace vemora
