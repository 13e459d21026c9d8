#pragma once

#include <gtest/gtest.h>
#include <QImage>
#include <algorithm>

namespace vemora::test {

// How well the marks of two pictures of the same size agree. A strong mark is a pixel with a
// channel below 110, a mark one with a channel below 215; a strong mark of either picture is
// matched when the other has a mark within one pixel (the 3 x 3 pixels around it).
struct MarkAgreement {
    long strongA = 0, unmatchedA = 0;  // strong marks of a, and those without a mark in b
    long strongB = 0, unmatchedB = 0;
    double unmatchedShareA() const { return strongA ? double(unmatchedA) / strongA : 0; }
    double unmatchedShareB() const { return strongB ? double(unmatchedB) / strongB : 0; }
};

inline bool isStrongMark(QRgb p) {
    return std::min({qRed(p), qGreen(p), qBlue(p)}) < 110;
}
inline bool isMark(QRgb p) {
    return std::min({qRed(p), qGreen(p), qBlue(p)}) < 215;
}

inline MarkAgreement compareMarks(const QImage& a, const QImage& b) {
    const QImage ca = a.convertToFormat(QImage::Format_RGB32);
    const QImage cb = b.convertToFormat(QImage::Format_RGB32);
    MarkAgreement agreement;
    auto count = [](const QImage& from, const QImage& in, long& strong, long& unmatched) {
        for (int y = 0; y < from.height(); ++y)
            for (int x = 0; x < from.width(); ++x) {
                if (!isStrongMark(from.pixel(x, y))) continue;
                ++strong;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found =
                            in.rect().contains(x + dx, y + dy) && isMark(in.pixel(x + dx, y + dy));
                if (!found) ++unmatched;
            }
    };
    count(ca, cb, agreement.strongA, agreement.unmatchedA);
    count(cb, ca, agreement.strongB, agreement.unmatchedB);
    return agreement;
}

// At most `share` of the strong marks of either picture unmatched in the other.
inline ::testing::AssertionResult marksAgree(const QImage& a, const QImage& b, double share) {
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes differ: " << a.width() << "x" << a.height()
                                             << " vs " << b.width() << "x" << b.height();
    const MarkAgreement m = compareMarks(a, b);
    if (m.strongA == 0 || m.strongB == 0)
        return ::testing::AssertionFailure()
               << "no strong marks: " << m.strongA << ", " << m.strongB;
    if (m.unmatchedShareA() <= share && m.unmatchedShareB() <= share)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << m.unmatchedA << " of " << m.strongA << " strong marks of the first and "
           << m.unmatchedB << " of " << m.strongB << " of the second have no mark near them";
}

}  // namespace vemora::test
