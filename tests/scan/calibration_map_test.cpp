// The calibration map of a scan: axes fitted through their clicks, the affine map from pixels to
// the world, logarithmic axes, faults, and the sheet parameters' view of an axis.

#include <gtest/gtest.h>
#include <cmath>
#include <numbers>
#include <vector>

#include "scan/calibration_map.h"

namespace vemora::test {
namespace {

constexpr double kRadians = std::numbers::pi / 180;

// A picture made from known axes: the X axis turned by `turn` degrees from the rows (clockwise
// on the screen), the Y axis leaning `shear` degrees further from the perpendicular to it. The
// axes cross at `origin` (pixels) where the scale values are u0 and v0; `perU` and `perV` pixels
// make one unit of scale along each axis.
struct Truth {
    double turn = 0, shear = 0;
    QPointF origin{100, 500};
    double u0 = 0, v0 = 0, perU = 50, perV = 40;
    bool logX = false, logY = false;

    QPointF ex() const { return {std::cos(turn * kRadians), std::sin(turn * kRadians)}; }
    // Down the picture; values of Y grow upward.
    QPointF ey() const {
        const double a = (turn + shear) * kRadians;
        return {-std::sin(a), std::cos(a)};
    }
    QPointF pixelOfScale(double u, double v) const {
        return origin + ex() * ((u - u0) * perU) - ey() * ((v - v0) * perV);
    }
    CalibrationPoint xClick(double u) const {
        const QPointF p = pixelOfScale(u, v0);
        return {p.x(), p.y(), valueOfScale(u, logX)};
    }
    CalibrationPoint yClick(double v) const {
        const QPointF p = pixelOfScale(u0, v);
        return {p.x(), p.y(), valueOfScale(v, logY)};
    }
    ScanCalibration calibration(std::vector<double> us, std::vector<double> vs) const {
        ScanCalibration c;
        for (double u : us) c.xPoints.push_back(xClick(u));
        for (double v : vs) c.yPoints.push_back(yClick(v));
        c.logX = logX;
        c.logY = logY;
        return c;
    }
};

struct MapCase {
    const char* name;
    Truth truth;
    bool aligned, needed;
};

const MapCase kMapCases[] = {
    {"straight and linear", {}, true, false},
    {"turned 0.5 degrees", {.turn = 0.5}, false, true},
    {"turned -2 degrees", {.turn = -2}, false, true},
    {"turned 5 degrees", {.turn = 5}, false, true},
    {"sheared 1 degree", {.shear = 1}, false, true},
    {"turned and sheared", {.turn = -2, .shear = 1}, false, true},
    {"logarithmic X", {.u0 = -1, .logX = true}, true, true},
    {"log-log, turned", {.turn = 2, .u0 = 0, .v0 = -2, .logX = true, .logY = true}, false, true},
    {"values falling along the axes", {.perU = -50, .perV = -40}, true, false},
};

TEST(CalibrationMap, ReadsEveryPointOfATurnedShearedOrLogarithmicPictureAsItsTruth) {
    for (const MapCase& c : kMapCases) {
        const Truth& t = c.truth;
        // Two clicks an axis, 8 units apart.
        const MapOutcome outcome =
            calibrationMap(t.calibration({t.u0 + 1, t.u0 + 9}, {t.v0 + 1, t.v0 + 9}));
        ASSERT_TRUE(outcome.map) << c.name;
        const CalibrationMap& map = *outcome.map;
        EXPECT_EQ(map.aligned(), c.aligned) << c.name;
        EXPECT_EQ(map.needed(), c.needed) << c.name;
        for (double u = t.u0 - 1; u <= t.u0 + 10; u += 1.25)
            for (double v = t.v0 - 1; v <= t.v0 + 10; v += 1.5) {
                const QPointF pixel = t.pixelOfScale(u, v);
                const QPointF scale = map.scaleAt(pixel);
                EXPECT_NEAR(scale.x(), u, 1e-9) << c.name << " at " << u << ", " << v;
                EXPECT_NEAR(scale.y(), v, 1e-9) << c.name << " at " << u << ", " << v;
                const QPointF world = map.worldAt(pixel);
                EXPECT_NEAR(world.x(), valueOfScale(u, t.logX), 1e-9 * std::abs(world.x()));
                const std::optional<QPointF> back = map.pixelAt(world.x(), world.y());
                ASSERT_TRUE(back);
                EXPECT_NEAR(back->x(), pixel.x(), 1e-7) << c.name;
                EXPECT_NEAR(back->y(), pixel.y(), 1e-7) << c.name;
            }
        EXPECT_NEAR(map.turnDegrees(), t.turn, 1e-9) << c.name;
        EXPECT_NEAR(map.shearDegrees(), t.shear, 1e-9) << c.name;
    }
}

TEST(CalibrationMap, NeedsTheTurnToMoveAnAxisMoreThanAPixelAcrossItsClicks) {
    // X clicks 400 pixels apart: rows 1 pixel apart are still along the grid, 1.5 are not.
    for (const auto& [rise, aligned] : {std::pair{1.0, true}, {1.5, false}}) {
        ScanCalibration c;
        c.xPoints = {{100, 500, 0}, {500, 500 + rise, 8}};
        c.yPoints = {{100, 500, 0}, {100, 100, 10}};
        EXPECT_EQ(calibrationMap(c).map->aligned(), aligned) << rise;
    }
}

TEST(CalibrationMap, FitsAnAxisOfMoreClicksByLeastSquaresWithResidualsInPixels) {
    // Three X clicks for 0, 1, 2, the middle one 3 rows low: the line through them (total least
    // squares) runs along row 401 (the deviations (-100, -1), (0, 2), (100, -1) have no
    // covariance), the values 0.01 a pixel from 1 at column 200, so the values lie at
    // (100, 401), (200, 401), (300, 401): residuals 1, 2 and 1 pixels.
    const std::vector<CalibrationPoint> x{{100, 400, 0}, {200, 403, 1}, {300, 400, 2}};
    const AxisFitOutcome fit = fitAxis(x, ScanAxis::X, false);
    ASSERT_TRUE(fit.fit);
    EXPECT_NEAR(fit.fit->slope, 0.01, 1e-12);
    ASSERT_EQ(fit.fit->residuals.size(), 3u);
    EXPECT_NEAR(fit.fit->residuals[0], 1, 1e-9);
    EXPECT_NEAR(fit.fit->residuals[1], 2, 1e-9);
    EXPECT_NEAR(fit.fit->residuals[2], 1, 1e-9);
    EXPECT_NEAR(fit.fit->across, 0, 1e-9);

    // On a logarithmic axis in decades: 1, 10, 100 at columns 100, 200, 300 lie on a line; 1000
    // at column 420 instead of 400 pulls the fit along.
    const std::vector<CalibrationPoint> log{
        {100, 400, 1}, {200, 400, 10}, {300, 400, 100}, {420, 400, 1000}};
    const AxisFitOutcome logFit = fitAxis(log, ScanAxis::X, true);
    ASSERT_TRUE(logFit.fit);
    const auto& r = logFit.fit->residuals;
    EXPECT_GT(r[3], 3);  // the click to name
    EXPECT_LT(r[1], r[3]);
}

TEST(CalibrationMap, NamesWhatKeepsAnAxisFromCalibrating) {
    struct FaultCase {
        const char* name;
        std::vector<CalibrationPoint> points;
        ScanAxis axis;
        bool logarithmic;
        AxisFault fault;
    };
    const FaultCase cases[] = {
        {"no clicks", {}, ScanAxis::X, false, {AxisFaultKind::TooFewPoints, -1}},
        {"one click", {{10, 10, 1}}, ScanAxis::X, false, {AxisFaultKind::TooFewPoints, -1}},
        {"two on one pixel",
         {{10, 10, 1}, {50, 10, 2}, {10.3, 10.2, 3}},
         ScanAxis::X,
         false,
         {AxisFaultKind::SamePixel, 2}},
        {"X clicks on one column",
         {{10, 10, 1}, {10, 90, 2}},
         ScanAxis::X,
         false,
         {AxisFaultKind::OneLine, -1}},
        {"Y clicks on one row",
         {{10, 10, 1}, {90, 10, 2}},
         ScanAxis::Y,
         false,
         {AxisFaultKind::OneLine, -1}},
        {"equal values",
         {{10, 10, 5}, {90, 10, 5}, {50, 10, 5}},
         ScanAxis::X,
         false,
         {AxisFaultKind::EqualValues, -1}},
        {"zero on a log axis",
         {{10, 10, 1}, {90, 10, 0}},
         ScanAxis::X,
         true,
         {AxisFaultKind::NotPositive, 1}},
        {"below zero on a log axis",
         {{10, 10, -1}, {90, 10, 10}},
         ScanAxis::Y,
         true,
         {AxisFaultKind::NotPositive, 0}},
    };
    for (const FaultCase& c : cases) {
        const std::optional<AxisFault> fault = axisFault(c.points, c.axis, c.logarithmic);
        ASSERT_TRUE(fault) << c.name;
        EXPECT_EQ(*fault, c.fault) << c.name;
        EXPECT_FALSE(fitAxis(c.points, c.axis, c.logarithmic).fit) << c.name;
    }
    // Y clicks along the X axis cannot span the picture.
    ScanCalibration along;
    along.xPoints = {{100, 500, 0}, {500, 500, 8}};
    along.yPoints = {{120, 480, 0}, {400, 420, 10}};
    const MapOutcome outcome = calibrationMap(along);
    EXPECT_FALSE(outcome.map);
    EXPECT_TRUE(outcome.axesTooClose);
}

TEST(CalibrationMap, GivesTheSheetParametersTheAxisAlongThePixelGrid) {
    // Two clicks: themselves, in their order, the X axis by columns.
    const std::vector<CalibrationPoint> two{{184, 401, 2}, {496, 399, 8}};
    const auto ends = gridAxisEnds(two, ScanAxis::X, false);
    EXPECT_EQ(ends[0].position, 184);
    EXPECT_EQ(ends[0].scale, 2);
    EXPECT_EQ(ends[1].position, 496);
    EXPECT_EQ(ends[1].scale, 8);
    // Three Y clicks by rows, 10, 100, 1000 on a log axis at rows 300, 200, 106: the decades 1,
    // 2, 3 against rows with mean 202, deviations 98, -2, -96; slope = (-98 - 96) / (98² + 2² +
    // 96²) = -194 / 18824; the lowest decade 1 then lies at 202 + (1 - 2) / slope = 299.0309…
    // and the highest at 202 - 97.0309… = 104.969…
    const std::vector<CalibrationPoint> three{{80, 300, 10}, {80, 200, 100}, {81, 106, 1000}};
    const auto fitted = gridAxisEnds(three, ScanAxis::Y, true);
    EXPECT_NEAR(fitted[0].scale, 1, 1e-12);
    EXPECT_NEAR(fitted[0].position, 202 + 18824.0 / 194, 1e-9);
    EXPECT_NEAR(fitted[1].scale, 3, 1e-12);
    EXPECT_NEAR(fitted[1].position, 202 - 18824.0 / 194, 1e-9);
}

}  // namespace
}  // namespace vemora::test
