#include "sheet/margin_check.h"

#include "platform/numbers.h"
#include "sheet/conversions.h"
#include "sheet/main_window.h"
#include "sheet/sheet_params.h"
#include "sheet/snapshot.h"

namespace vemora {

namespace {

const QString kBadParameters = QStringLiteral("Введите правильно данные");

}  // namespace

void checkMargins(MainWindow& form) {
    trap(form, kBadParameters, [&] {
        takeSnapshot(form);
        readSheetParams(form);
        const SheetState& s = form.state();
        const double plotW = plotWidthCm(s), plotH = plotHeightCm(s);
        const double sheetW = sheetWidthCm(s), sheetH = sheetHeightCm(s);
        const double left = s.marginLeft, bottom = s.marginBottom;
        Canvas& sheet = form.sheet()->canvas();
        const QColor frame(0, 0, 200);
        sheet.line(left, sheetH, left, 0, frame);
        sheet.line(plotW + left, sheetH, plotW + left, 0, frame);
        sheet.line(0, bottom, sheetW, bottom, frame);
        sheet.line(0, plotH + bottom, sheetW, plotH + bottom, frame);
        const double zeroY = bottom - checkedDiv(double(s.Ymin), double(s.MY));
        sheet.line(left, zeroY, plotW + left, zeroY, QColor(0, 200, 0));
    });
}

}  // namespace vemora
