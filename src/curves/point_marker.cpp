#include "curves/point_marker.h"

#include "platform/numbers.h"
#include "sheet/conversions.h"
#include "sheet/form1.h"

namespace vemora {

QPointF plotPoint(Form1& form, double X, double Y) {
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

bool askToContinue(Form1& form) {
    form.sheet()->refresh();
    form.state().stepAnswer = form.dialogs().messageBox(QStringLiteral("ПРОДОЛЖИТЬ ДВИЖЕНИЕ"),
                                                        kButtonsYesNo, kMessageTitle);
    return form.state().stepAnswer == kAnswerYes;
}

}  // namespace vemora
