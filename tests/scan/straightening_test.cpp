// Straightening a turned or sheared picture so that its axes lie along the pixel grid.

#include <gtest/gtest.h>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "scan/straightening.h"

namespace vemora::test {
namespace {

constexpr double kRadians = std::numbers::pi / 180;

// Axes crossing at (150, 250) of a 500 x 300 picture, the X axis turned by `turn` degrees, the Y
// axis leaning `shear` degrees further; 300 pixels of X axis for 0..10, 200 of Y axis for 0..5.
struct TurnedAxes {
    double turn, shear;
    QPointF origin{150, 250};
    QPointF ex() const { return {std::cos(turn * kRadians), std::sin(turn * kRadians)}; }
    QPointF ey() const {
        return {-std::sin((turn + shear) * kRadians), std::cos((turn + shear) * kRadians)};
    }
    ScanCalibration calibration() const {
        ScanCalibration c;
        const QPointF x2 = origin + ex() * 300, y2 = origin - ey() * 200;
        c.xPoints = {{origin.x(), origin.y(), 0}, {x2.x(), x2.y(), 10}};
        c.yPoints = {{origin.x(), origin.y(), 0}, {y2.x(), y2.y(), 5}};
        return c;
    }
    // The two axes drawn in black, 3 pixels wide, on white.
    QImage picture() const {
        QImage image(500, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::black, 3));
        // Positions are pixel corners; the painter's pixel centres lie at +0.5.
        const QPointF half(0.5, 0.5);
        painter.drawLine(origin + half, origin + ex() * 300 + half);
        painter.drawLine(origin + half, origin - ey() * 200 + half);
        return image;
    }
};

// The centre of the dark pixels of a column (or of a row) of the image, between two rows
// (columns), weighted by darkness.
double darkCentre(const QImage& image, bool column, int at, int from, int to) {
    double sum = 0, weight = 0;
    for (int i = from; i <= to; ++i) {
        const double dark = 255 - qGray(column ? image.pixel(at, i) : image.pixel(i, at));
        sum += dark * i;
        weight += dark;
    }
    return weight > 0 ? sum / weight : -1;
}

TEST(Straightening, BringsTheAxesOntoThePixelGridKeepingLengthsAndTheCentre) {
    for (const TurnedAxes axes : {TurnedAxes{2, 0}, TurnedAxes{-5, 0}, TurnedAxes{0.5, 1}}) {
        const ScanCalibration c = axes.calibration();
        const MapOutcome outcome = calibrationMap(c);
        ASSERT_TRUE(outcome.map);
        const Straightening s(*outcome.map, QSize(500, 300));
        const auto straight = [&](const CalibrationPoint& p) {
            return s.toStraight(QPointF(p.column, p.row));
        };
        const QPointF x1 = straight(c.xPoints[0]), x2 = straight(c.xPoints[1]);
        const QPointF y2 = straight(c.yPoints[1]);
        EXPECT_NEAR(x1.y(), x2.y(), 1e-9) << axes.turn;  // the X axis along a row
        EXPECT_NEAR(x2.x() - x1.x(), 300, 1e-9);         // no rescaling
        EXPECT_NEAR(x1.x(), y2.x(), 1e-9);               // the Y axis along a column
        EXPECT_NEAR(x1.y() - y2.y(), 200, 1e-9);
        EXPECT_NEAR(s.toStraight(QPointF(250, 150)).x(), 250, 1e-9);  // the centre stays
        const QPointF back = s.toTurned(x2);
        EXPECT_NEAR(back.x(), c.xPoints[1].column, 1e-9);
        EXPECT_NEAR(back.y(), c.xPoints[1].row, 1e-9);

        // The pixels follow: the X axis's line is one row from end to end, the Y axis's one
        // column, each where the clicks went.
        const QImage image = s.apply(axes.picture(), qRgb(255, 255, 255));
        ASSERT_EQ(image.size(), QSize(500, 300));
        for (int column = int(x1.x()) + 10; column < int(x2.x()) - 10; column += 20)
            EXPECT_NEAR(darkCentre(image, true, column, int(x1.y()) - 8, int(x1.y()) + 8), x1.y(),
                        1)
                << axes.turn << " at column " << column;
        for (int row = int(y2.y()) + 10; row < int(x1.y()) - 10; row += 20)
            EXPECT_NEAR(darkCentre(image, false, row, int(x1.x()) - 8, int(x1.x()) + 8), x1.x(), 1)
                << axes.turn << " at row " << row;
    }
}

TEST(Straightening, FillsWhatTheTurnedPictureDoesNotCoverWithTheBackground) {
    const TurnedAxes axes{5, 0};
    const Straightening s(*calibrationMap(axes.calibration()).map, QSize(500, 300));
    QImage grey(500, 300, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    const QImage image = s.apply(grey, qRgb(255, 0, 0));
    // Turned by 5° about the centre, the corners come from beyond the picture; the middle is
    // grey throughout, a blend of grey pixels alone.
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(499, 299), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(250, 150), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(20, 150), qRgb(128, 128, 128));
}

}  // namespace
}  // namespace vemora::test
