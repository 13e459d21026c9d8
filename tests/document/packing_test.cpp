// What the history packs: pictures come back pixel for pixel, and a picture that does not pack
// (noise) is left as it is rather than packed for nothing.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>

#include "document/packing.h"
#include "image/image_buffer.h"

namespace vemora::test {
namespace {

QImage drawing(int width, int height) {
    QImage image(width, height, kCanvasFormat);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    for (int x = 0; x < width; x += 97) painter.drawLine(x, 0, width - x, height - 1);
    painter.drawText(20, 40, QStringLiteral("y = sin x"));
    return image;
}

QImage noise(int width, int height, unsigned seed) {
    QImage image(width, height, kCanvasFormat);
    std::mt19937 random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) line[x] = 0xff000000u | (random() & 0xffffffu);
    }
    return image;
}

TEST(PackingTest, OnlyPicturesThatPackAreWorthPacking) {
    struct Case {
        const char* what;
        QImage image;
        bool worth;
    };
    QImage partly = drawing(800, 600);
    {
        // A drawing with a noisy photograph over its lower third.
        const QImage lower = noise(800, 200, 7);
        QPainter painter(&partly);
        painter.drawImage(0, 400, lower);
    }
    const Case cases[] = {
        {"drawing", drawing(1200, 900), true},
        {"noise", noise(1200, 900, 3), false},
        {"a third noise", partly, true},
        {"too few rows to sample", noise(400, 100, 5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(packsWell(c.image), c.worth);
        // Whatever the answer, packing gives the picture back.
        EXPECT_EQ(unpackImage(packImage(c.image)), c.image);
    }
}

}  // namespace
}  // namespace vemora::test
