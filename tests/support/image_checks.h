#pragma once

#include <gtest/gtest.h>
#include <QColor>
#include <QImage>
#include <QRect>

namespace vemora::test {

// The one pixel comparison of the suite: says which pixel and what colour when it fails.
inline ::testing::AssertionResult pixelIs(const QImage& image, int x, int y, QColor expected) {
    if (!image.rect().contains(x, y))
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") outside the " << image.width() << " x "
               << image.height() << " image";
    const QColor actual = image.pixelColor(x, y);
    if (actual.rgb() == expected.rgb()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << qPrintable(actual.name()) << ", expected "
           << qPrintable(expected.name());
}

// Whether any pixel of the rectangle (clipped to the image) has this colour.
inline bool anyPixelIs(const QImage& image, const QRect& rect, QColor color) {
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == color.rgb()) return true;
    return false;
}

// Whether any pixel of the rectangle differs from the colour.
inline bool anyPixelOtherThan(const QImage& image, const QRect& rect, QColor color) {
    const QRect area = rect.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != color.rgb()) return true;
    return false;
}

inline ::testing::AssertionResult sameImage(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ: " << a.width() << "x" << a.height()
                                             << " vs " << b.width() << "x" << b.height();
    const QImage ca = a.convertToFormat(QImage::Format_RGB32);
    const QImage cb = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < ca.height(); ++y)
        for (int x = 0; x < ca.width(); ++x)
            if (ca.pixel(x, y) != cb.pixel(x, y))
                return ::testing::AssertionFailure()
                       << "first difference at (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}

}  // namespace vemora::test
