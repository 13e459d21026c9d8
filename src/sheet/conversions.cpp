#include "sheet/conversions.h"

#include <cmath>

#include "platform/numbers.h"

namespace vemora {

double plotWidthCm(const SheetState& s) {
    return checkedDiv(double(s.Xmax) - double(s.Xmin), double(s.MX));
}

double plotHeightCm(const SheetState& s) {
    return checkedDiv(double(s.Ymax) - double(s.Ymin), double(s.MY));
}

double sheetWidthCm(const SheetState& s) {
    return plotWidthCm(s) + double(s.marginLeft) + double(s.marginRight);
}

double sheetHeightCm(const SheetState& s) {
    return plotHeightCm(s) + double(s.marginBottom) + double(s.marginTop);
}

double worldXToSheet(const SheetState& s, double X) {
    return checkedDiv(X - double(s.Xmin), double(s.MX)) + double(s.marginLeft);
}

double worldYToSheet(const SheetState& s, double Y) {
    return checkedDiv(Y - double(s.Ymin), double(s.MY)) + double(s.marginBottom);
}

QPointF worldToSheet(const SheetState& s, double X, double Y) {
    return QPointF(worldXToSheet(s, X), worldYToSheet(s, Y));
}

WorldPoint sheetToWorld(const SheetState& s, double xs, double ys) {
    return WorldPoint{toSingle((xs - double(s.marginLeft)) * double(s.MX) + double(s.Xmin)),
                      toSingle((ys - double(s.marginBottom)) * double(s.MY) + double(s.Ymin))};
}

int sheetXToPixelColumn(const SheetState& s, double xs) {
    return toInt32(checkedDiv(double(s.kX) * xs, double(s.scaleCorrection)));
}

int sheetYToPixelRow(const SheetState& s, int picH, double ys) {
    return toInt32(checkedDiv(double(picH) - double(s.kY) * ys, double(s.scaleCorrection)));
}

QPoint sheetToPixel(const SheetState& s, int picH, double xs, double ys) {
    return QPoint(sheetXToPixelColumn(s, xs), sheetYToPixelRow(s, picH, ys));
}

double worldXToPixelColumn(const SheetState& s, double X) {
    return (checkedDiv(X - double(s.Xmin), double(s.MX)) + double(s.marginLeft)) * double(s.kX) /
           double(s.scaleCorrection);
}

double worldYToPixelRow(const SheetState& s, double Y) {
    return (checkedDiv(double(s.Ymax) - Y, double(s.MY)) + double(s.marginTop)) * double(s.kY) /
           double(s.scaleCorrection);
}

QPointF worldToPixel(const SheetState& s, double X, double Y) {
    return QPointF(worldXToPixelColumn(s, X), worldYToPixelRow(s, Y));
}

int sheetWidthToPixels(const SheetState& s, double length) {
    return toInt32(std::abs(length) * double(s.kX));
}

int sheetHeightToPixels(const SheetState& s, double length) {
    return toInt32(std::abs(length) * double(s.kY));
}

}  // namespace vemora
