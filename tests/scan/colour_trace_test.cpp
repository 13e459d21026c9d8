// Tracing a curve by its colour across a picture.

#include <gtest/gtest.h>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>

#include "scan/colour_trace.h"

namespace vemora::test {
namespace {

using Curve = std::function<double(double)>;  // row of the centre line at a column, pixels

const QColor kRed(200, 30, 30), kBlue(30, 30, 200), kGrid(180, 180, 180);

// A curve 3 pixels wide through the centres of its columns from one column to another.
void drawCurve(QImage& image, const Curve& row, QColor colour, int from, int to) {
    QPainter painter(&image);
    painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    QPainterPath path;
    for (double x = from; x <= to; x += 0.25) {
        // The painter's pixel (c, r) is centred on (c + 0.5, r + 0.5).
        const QPointF p(x + 0.5, row(x) + 0.5);
        if (x == from)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    painter.drawPath(path);
}

// A grey grid every 50 pixels, drawn over everything: the curves show through only between.
void drawGrid(QImage& image) {
    QPainter painter(&image);
    painter.setPen(QPen(kGrid, 1));
    for (int x = 25; x < image.width(); x += 50) painter.drawLine(x, 0, x, image.height());
    for (int y = 25; y < image.height(); y += 50) painter.drawLine(0, y, image.width(), y);
}

const Curve kSine = [](double x) { return 150 + 80 * std::sin(x / 60); };
const Curve kParabola = [](double x) { return 40 + (x - 300) * (x - 300) / 400; };

QImage twoCurves() {
    QImage image(600, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    drawCurve(image, kSine, kRed, 5, 595);
    drawCurve(image, kParabola, kBlue, 5, 595);
    drawGrid(image);
    return image;
}

// Every point within a pixel of the curve's centre line; columns counted from a to b.
::testing::AssertionResult followsCurve(const std::vector<QPointF>& points, const Curve& row,
                                        int from, int to) {
    if (points.empty()) return ::testing::AssertionFailure() << "no points";
    for (const QPointF& p : points) {
        // The ends of the stroke, where its cap cuts the columns aslant, are not judged.
        if (p.x() < from || p.x() > to) continue;
        const double centre = row(p.x());
        if (std::abs(p.y() - centre) > 1)
            return ::testing::AssertionFailure() << "point (" << p.x() << ", " << p.y() << ") is "
                                                 << p.y() - centre << " px off its curve";
    }
    if (points.front().x() > from + 1 || points.back().x() < to - 1)
        return ::testing::AssertionFailure() << "traced " << points.front().x() << ".."
                                             << points.back().x() << " of " << from << ".." << to;
    return ::testing::AssertionSuccess();
}

TEST(ColourTrace, FollowsEachOfTwoCurvesAcrossTheGridAndTheOtherCurve) {
    const QImage image = twoCurves();
    const TraceOptions options{60, 1, 6};
    struct Case {
        const char* name;
        QPoint click;
        Curve row;
    };
    const Case cases[] = {
        {"red sine from its left end", QPoint(12, int(std::round(kSine(12)))), kSine},
        {"red sine from the middle", QPoint(301, int(std::round(kSine(301)))), kSine},
        {"blue parabola", QPoint(200, int(std::round(kParabola(200)))), kParabola},
    };
    for (const Case& c : cases) {
        const TraceOutcome outcome = traceCurve(image, c.click, options);
        ASSERT_FALSE(outcome.problem) << c.name;
        EXPECT_TRUE(followsCurve(outcome.points, c.row, 10, 590)) << c.name;
        // One point a column, left to right, a grid line bridged where it covers the curve.
        for (std::size_t i = 1; i < outcome.points.size(); ++i)
            ASSERT_GT(outcome.points[i].x(), outcome.points[i - 1].x()) << c.name;
        EXPECT_GT(outcome.points.size(), 560u) << c.name;
    }
}

// Thinned, the trace keeps its first point, then each first point at least the step from the
// one kept before, and its last point.
TEST(ColourTrace, ThinsThePointsToTheStepAlongTheCurve) {
    const QPoint click(200, int(std::round(kParabola(200))));
    const std::vector<QPointF> all = traceCurve(twoCurves(), click, TraceOptions{60, 1, 6}).points;
    const TraceOutcome thinned = traceCurve(twoCurves(), click, TraceOptions{60, 12.6, 6});
    ASSERT_FALSE(thinned.problem);
    const auto apart = [](QPointF a, QPointF b) {
        return std::hypot(a.x() - b.x(), a.y() - b.y());
    };
    std::vector<QPointF> expected{all.front()};
    for (std::size_t i = 1; i + 1 < all.size(); ++i)
        if (apart(all[i], expected.back()) >= 12.6) expected.push_back(all[i]);
    expected.push_back(all.back());
    EXPECT_EQ(thinned.points, expected);
    EXPECT_GT(thinned.points.size(), 40u);  // some 700 pixels of parabola
    EXPECT_LT(thinned.points.size(), 60u);
}

TEST(ColourTrace, BridgesAGapUpToItsWidthAndStopsAtAWiderOne) {
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    const Curve line = [](double x) { return 30 + x / 5; };
    drawCurve(image, line, kRed, 0, 100);
    drawCurve(image, line, kRed, 106, 180);  // 5 columns missing
    drawCurve(image, line, kRed, 192, 299);  // 11 columns missing
    for (const auto& [gap, reach] : {std::pair{8.0, 180}, {14.0, 299}, {3.0, 100}}) {
        const TraceOutcome outcome = traceCurve(image, QPoint(50, 40), TraceOptions{60, 1, gap});
        ASSERT_FALSE(outcome.problem);
        EXPECT_NEAR(outcome.points.back().x(), reach, 1) << "gap " << gap;
        EXPECT_TRUE(followsCurve(outcome.points, line, 1, int(outcome.points.back().x()) - 1));
    }
}

TEST(ColourTrace, RefusesAClickOffThePictureOnTheBackgroundOrOnALoneSpot) {
    QImage image = twoCurves();
    image.setPixel(590, 290, qRgb(0, 160, 0));  // a lone green pixel
    const TraceOptions options{60, 1, 6};
    EXPECT_EQ(traceCurve(image, QPoint(600, 10), options).problem, TraceProblem::OffPicture);
    EXPECT_EQ(traceCurve(image, QPoint(-1, 10), options).problem, TraceProblem::OffPicture);
    EXPECT_EQ(traceCurve(image, QPoint(100, 280), options).problem, TraceProblem::Background);
    EXPECT_EQ(traceCurve(image, QPoint(590, 290), options).problem, TraceProblem::NotFound);
}

}  // namespace
}  // namespace vemora::test
