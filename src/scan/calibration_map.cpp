/*
 * Turns clicks on a scanned chart's axes into a map between picture pixels and chart values.
 * calibrationMap fits each axis with fitAxis, which first lets axisFault reject unusable clicks,
 * and CalibrationMap::between joins the two fits. The map is linear between pixels and scale
 * values, meaning the value itself or its log10 on a logarithmic axis; the logarithm is applied or
 * undone at the ends, in pixelAt and worldAt.
 */
#include "scan/calibration_map.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vemora {

namespace {

// For unit vectors this is the sine of the angle from a to b, which is how axesTooClose and
// shearDegrees use it.
double cross(QPointF a, QPointF b) {
    return a.x() * b.y() - a.y() * b.x();
}

double dot(QPointF a, QPointF b) {
    return a.x() * b.x() + a.y() * b.y();
}

QPointF position(const CalibrationPoint& p) {
    return QPointF(p.column, p.row);
}

// Along the grid: the column of an X click, the row of a Y click.
double gridPosition(const CalibrationPoint& p, ScanAxis axis) {
    return axis == ScanAxis::X ? p.column : p.row;
}

// Two clicks closer than half a pixel on both axes fall on one pixel.
bool onePixel(const CalibrationPoint& a, const CalibrationPoint& b) {
    return std::abs(a.column - b.column) < 0.5 && std::abs(a.row - b.row) < 0.5;
}

// The X axis points to the right of the picture, the Y axis down it, whichever way the values
// run: the straightened picture is then never mirrored.
QPointF oriented(QPointF direction, ScanAxis axis) {
    // A direction of (-1, 0.02) for the X axis becomes (1, -0.02). The slope is fitted afterwards,
    // so values that fall to the right simply give a negative slope.
    const double along = axis == ScanAxis::X ? direction.x() : direction.y();
    return along < 0 ? -direction : direction;
}

constexpr double kDegrees = 180 / std::numbers::pi;

}  // namespace

// A logarithmic value has to be above 0; axisFault and pixelAt check that before the conversion.
double scaleValue(double value, bool logarithmic) {
    return logarithmic ? std::log10(value) : value;
}

double valueOfScale(double scale, bool logarithmic) {
    return logarithmic ? std::pow(10.0, scale) : scale;
}

std::optional<AxisFault> axisFault(std::span<const CalibrationPoint> points, ScanAxis axis,
                                   bool logarithmic) {
    // The order of the checks matters: values are known to be positive before any logarithm is
    // taken, and there are two clicks before the extremes are looked up. A fault of one click
    // carries its index, a fault of the whole set -1.
    const int n = int(points.size());
    if (logarithmic)
        for (int i = 0; i < n; ++i)
            if (!(points[std::size_t(i)].value > 0))
                return AxisFault{AxisFaultKind::NotPositive, i};
    for (int i = 1; i < n; ++i)
        for (int j = 0; j < i; ++j)
            if (onePixel(points[std::size_t(i)], points[std::size_t(j)]))
                return AxisFault{AxisFaultKind::SamePixel, i};
    if (n < 2) return AxisFault{AxisFaultKind::TooFewPoints, -1};
    const auto [low, high] = std::minmax_element(
        points.begin(), points.end(), [axis](const CalibrationPoint& a, const CalibrationPoint& b) {
            return gridPosition(a, axis) < gridPosition(b, axis);
        });
    // Measured along the axis alone: X clicks at columns 100 and 100.3 are refused however far
    // apart their rows are. Passing this also assures fitAxis that lineDirection has a result.
    if (gridPosition(*high, axis) - gridPosition(*low, axis) < 0.5)
        return AxisFault{AxisFaultKind::OneLine, -1};
    // Equal values would give a slope of 0, and fitAxis divides by the slope.
    const bool oneValue = std::all_of(points.begin(), points.end(), [&](const CalibrationPoint& p) {
        return scaleValue(p.value, logarithmic) == scaleValue(points.front().value, logarithmic);
    });
    if (oneValue) return AxisFault{AxisFaultKind::EqualValues, -1};
    return std::nullopt;
}

std::optional<AxisFault> placementFault(std::span<const CalibrationPoint> earlier,
                                        const CalibrationPoint& click, ScanAxis axis, bool last) {
    for (const CalibrationPoint& p : earlier)
        if (onePixel(p, click)) return AxisFault{AxisFaultKind::SamePixel, int(earlier.size())};
    // Clicks on one line are accepted until the last, since a later click can still lie elsewhere.
    // The values play no part in this check.
    if (!last) return std::nullopt;
    const bool oneLine =
        std::all_of(earlier.begin(), earlier.end(), [&](const CalibrationPoint& p) {
            return std::abs(gridPosition(p, axis) - gridPosition(click, axis)) < 0.5;
        });
    if (oneLine) return AxisFault{AxisFaultKind::OneLine, -1};
    return std::nullopt;
}

// The result has length 1, but its sign means nothing to the caller: two clicks give first to
// second, more give a direction that never points left. fitAxis passes it through oriented.
std::optional<QPointF> lineDirection(std::span<const CalibrationPoint> points) {
    if (points.size() < 2) return std::nullopt;
    if (points.size() == 2) {
        const QPointF d = position(points[1]) - position(points[0]);
        const double length = std::hypot(d.x(), d.y());
        if (!(length > 0)) return std::nullopt;
        return d / length;
    }
    // The principal direction of the positions: the line of total least squares.
    QPointF mean;
    for (const CalibrationPoint& p : points) mean += position(p);
    mean /= double(points.size());
    double sxx = 0, sxy = 0, syy = 0;
    for (const CalibrationPoint& p : points) {
        const QPointF d = position(p) - mean;
        sxx += d.x() * d.x();
        sxy += d.x() * d.y();
        syy += d.y() * d.y();
    }
    if (!(sxx + syy > 0)) return std::nullopt;
    // Half the angle, because a line turned by 180 degrees is the same line. Clicks at (0,0),
    // (1,1), (2,2) give sums of 2, 2 and 2, so atan2(4, 0) / 2 is 45 degrees.
    const double angle = std::atan2(2 * sxy, sxx - syy) / 2;
    return QPointF(std::cos(angle), std::sin(angle));
}

bool axesTooClose(QPointF xDirection, QPointF yDirection) {
    // Both directions must have length 1. The absolute value also catches axes that are nearly
    // opposite, more than 150 degrees apart.
    return std::abs(cross(xDirection, yDirection)) < 0.5;  // sin 30°
}

AxisFitOutcome fitAxis(std::span<const CalibrationPoint> points, ScanAxis axis, bool logarithmic) {
    if (const auto fault = axisFault(points, axis, logarithmic)) return {std::nullopt, *fault};
    AxisFit fit;
    // The origin is the mean position, which makes the places along the line sum to 0; the offset
    // is then just the mean scale value and slope and offset can be found separately.
    for (const CalibrationPoint& p : points) fit.origin += position(p);
    fit.origin /= double(points.size());
    fit.direction = oriented(*lineDirection(points), axis);
    // Scale value against the place along the line, by least squares (the places sum to 0).
    std::vector<double> t, s;
    double tt = 0, ts = 0, meanS = 0;
    for (const CalibrationPoint& p : points) {
        t.push_back(dot(position(p) - fit.origin, fit.direction));
        s.push_back(scaleValue(p.value, logarithmic));
        meanS += s.back();
    }
    meanS /= double(points.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        tt += t[i] * t[i];
        ts += t[i] * (s[i] - meanS);
    }
    // X clicks at columns 100 and 300 on one row, with values 0 and 10, have places -100 and 100:
    // tt = 20000, ts = 1000, slope 0.05 per pixel and offset 5.
    fit.slope = ts / tt;
    fit.offset = meanS;
    const auto [low, high] = std::minmax_element(t.begin(), t.end());
    const double grid = axis == ScanAxis::X ? fit.direction.y() : fit.direction.x();
    // How many pixels the clicked stretch of the axis strays from the picture's grid: clicks at
    // (100, 50) and (300, 51) give 1.
    fit.across = std::abs(grid) * (*high - *low);
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Where the click's value would put it on the fitted line. The residual therefore counts
        // both the distance off the line and the error along it, in pixels.
        const QPointF where = fit.origin + fit.direction * ((s[i] - fit.offset) / fit.slope);
        const QPointF off = position(points[i]) - where;
        fit.residuals.push_back(std::hypot(off.x(), off.y()));
    }
    return {fit, {}};
}

std::optional<CalibrationMap> CalibrationMap::between(const AxisFit& x, const AxisFit& y, bool logX,
                                                      bool logY) {
    const QPointF dx = x.direction, dy = y.direction;
    // Must come before the divisions by d, which is then at least 0.5 in size.
    if (axesTooClose(dx, dy)) return std::nullopt;
    CalibrationMap map;
    // u = x.offset + x.slope * t, where p = x.origin + t dx + s dy gives t = (p - x.origin) × dy
    // / (dx × dy); likewise v along the Y axis.
    const double d = cross(dx, dy);
    map.ux_ = x.slope * dy.y() / d;
    map.uy_ = -x.slope * dy.x() / d;
    // Chosen so that u equals x.offset at x.origin. With slope 0.05, offset 5, origin column 200
    // and upright axes, this is 5 - 10 = -5, and column 300 gives 15 - 5 = 10.
    map.uc_ = x.offset - map.ux_ * x.origin.x() - map.uy_ * x.origin.y();
    map.vx_ = -y.slope * dx.y() / d;
    map.vy_ = y.slope * dx.x() / d;
    map.vc_ = y.offset - map.vx_ * y.origin.x() - map.vy_ * y.origin.y();
    map.xDirection_ = dx;
    map.yDirection_ = dy;
    map.logX_ = logX;
    map.logY_ = logY;
    constexpr double kOnePixel = 1 + 1e-9;  // a rise of exactly one pixel, after rounding
    map.aligned_ = x.across <= kOnePixel && y.across <= kOnePixel;
    return map;
}

QPointF CalibrationMap::scaleAt(QPointF p) const {
    return QPointF(ux_ * p.x() + uy_ * p.y() + uc_, vx_ * p.x() + vy_ * p.y() + vc_);
}

QPointF CalibrationMap::worldAt(QPointF pixel) const {
    const QPointF s = scaleAt(pixel);
    return QPointF(valueOfScale(s.x(), logX_), valueOfScale(s.y(), logY_));
}

QPointF CalibrationMap::pixelAtScale(QPointF scale) const {
    const double u = scale.x() - uc_, v = scale.y() - vc_;
    // Solves the two linear equations of scaleAt for the pixel by determinants, so it is the exact
    // inverse of that method up to rounding.
    const double det = ux_ * vy_ - uy_ * vx_;
    return QPointF((u * vy_ - uy_ * v) / det, (ux_ * v - u * vx_) / det);
}

std::optional<QPointF> CalibrationMap::pixelAt(double X, double Y) const {
    // A value of 0 or less has no place on a logarithmic axis.
    if ((logX_ && !(X > 0)) || (logY_ && !(Y > 0))) return std::nullopt;
    const QPointF pixel = pixelAtScale(QPointF(scaleValue(X, logX_), scaleValue(Y, logY_)));
    if (!std::isfinite(pixel.x()) || !std::isfinite(pixel.y())) return std::nullopt;
    return pixel;
}

QPointF CalibrationMap::pixelSizeAt(QPointF pixel) const {
    const QPointF world = worldAt(pixel);
    // d value / d scale: 1 on a linear axis, value ln 10 on a logarithmic one.
    const double perX = logX_ ? std::abs(world.x()) * std::numbers::ln10 : 1;
    const double perY = logY_ ? std::abs(world.y()) * std::numbers::ln10 : 1;
    // The length of each scale's gradient is its change per pixel in the steepest direction. On a
    // logarithmic axis with 0.01 per pixel, a pixel at value 100 covers about 100 * 2.303 * 0.01 =
    // 2.3.
    return QPointF(std::hypot(ux_, uy_) * perX, std::hypot(vx_, vy_) * perY);
}

double CalibrationMap::turnDegrees() const {
    // Rows grow downwards, so a positive angle means the X axis sinks to the right.
    return std::atan2(xDirection_.y(), xDirection_.x()) * kDegrees;
}

double CalibrationMap::shearDegrees() const {
    // The X direction turned a quarter, pointing down the picture when X points right. A Y axis
    // along it gives 0; one leaning right on its way down, such as (0.1, 0.995), gives about -5.7
    // degrees.
    const QPointF perpendicular(-xDirection_.y(), xDirection_.x());
    return std::atan2(cross(perpendicular, yDirection_), dot(perpendicular, yDirection_)) *
           kDegrees;
}

MapOutcome calibrationMap(const ScanCalibration& c) {
    MapOutcome outcome;
    // Both axes are fitted even if the first fails, so that the faults of both can be reported at
    // once.
    const AxisFitOutcome x = fitAxis(c.xPoints, ScanAxis::X, c.logX);
    const AxisFitOutcome y = fitAxis(c.yPoints, ScanAxis::Y, c.logY);
    if (!x.fit) outcome.xFault = x.fault;
    if (!y.fit) outcome.yFault = y.fault;
    if (!x.fit || !y.fit) return outcome;
    outcome.map = CalibrationMap::between(*x.fit, *y.fit, c.logX, c.logY);
    outcome.axesTooClose = !outcome.map;
    return outcome;
}

std::array<GridEnd, 2> gridAxisEnds(std::span<const CalibrationPoint> points, ScanAxis axis,
                                    bool logarithmic) {
    // Two clicks are returned as they are, in the order clicked, with no fitting.
    if (points.size() == 2)
        return {GridEnd{gridPosition(points[0], axis), scaleValue(points[0].value, logarithmic)},
                GridEnd{gridPosition(points[1], axis), scaleValue(points[1].value, logarithmic)}};
    // scale = a + b g by least squares over the clicks' grid positions g.
    double meanG = 0, meanS = 0;
    for (const CalibrationPoint& p : points) {
        meanG += gridPosition(p, axis);
        meanS += scaleValue(p.value, logarithmic);
    }
    meanG /= double(points.size());
    meanS /= double(points.size());
    double gg = 0, gs = 0, lowS = INFINITY, highS = -INFINITY;
    for (const CalibrationPoint& p : points) {
        const double g = gridPosition(p, axis) - meanG, s = scaleValue(p.value, logarithmic);
        gg += g * g;
        gs += g * (s - meanS);
        lowS = std::min(lowS, s);
        highS = std::max(highS, s);
    }
    // Needs clicks that passed axisFault: with all of them at one grid position gg would be 0.
    const double b = gs / gg;
    const auto at = [&](double s) { return GridEnd{meanG + (s - meanS) / b, s}; };
    // The ends lie on the fitted line, not at the clicks. Columns 100, 200, 300 with values 0, 12,
    // 20 give b = 0.1 and ends at about 93.3 and 293.3. The lowest scale comes first, even where
    // values fall along the axis.
    return {at(lowS), at(highS)};
}

}  // namespace vemora
