#include "scan/straightening.h"

#include <cmath>
#include <thread>

#include "image/image_buffer.h"

namespace vemora {

namespace {

// One row of the straight picture: the place on the turned picture of each pixel's centre moves
// by ex_ a pixel, so the row costs a few additions a pixel beside the blend.
struct RowSampler {
    const QImage& source;
    QRgb background;

    QRgb at(int column, int row) const {
        if (column < 0 || row < 0 || column >= source.width() || row >= source.height())
            return background;
        return reinterpret_cast<const QRgb*>(source.constScanLine(row))[column];
    }

    // Bilinear blend around (x, y), pixel centres at whole numbers; weights in 1/256.
    QRgb blend(double x, double y) const {
        const double fx = std::floor(x), fy = std::floor(y);
        const int c = int(fx), r = int(fy);
        if (c < -1 || r < -1 || c >= source.width() || r >= source.height()) return background;
        const int wx = int((x - fx) * 256 + 0.5), wy = int((y - fy) * 256 + 0.5);
        const QRgb p00 = at(c, r), p10 = at(c + 1, r), p01 = at(c, r + 1), p11 = at(c + 1, r + 1);
        const auto channel = [&](int shift) {
            const int a = int((p00 >> shift) & 0xff), b = int((p10 >> shift) & 0xff);
            const int d = int((p01 >> shift) & 0xff), e = int((p11 >> shift) & 0xff);
            const int top = a * (256 - wx) + b * wx, bottom = d * (256 - wx) + e * wx;
            return unsigned((top * (256 - wy) + bottom * wy + 32768) >> 16);
        };
        return 0xff000000u | (channel(16) << 16) | (channel(8) << 8) | channel(0);
    }
};

}  // namespace

Straightening::Straightening(const CalibrationMap& map, QSize size)
    : centre_(size.width() / 2.0, size.height() / 2.0),
      ex_(map.xDirection()),
      ey_(map.yDirection()) {}

QPointF Straightening::toTurned(QPointF straight) const {
    const QPointF d = straight - centre_;
    return centre_ + ex_ * d.x() + ey_ * d.y();
}

QPointF Straightening::toStraight(QPointF turned) const {
    const QPointF d = turned - centre_;
    const double det = ex_.x() * ey_.y() - ey_.x() * ex_.y();
    return centre_ + QPointF((d.x() * ey_.y() - ey_.x() * d.y()) / det,
                             (ex_.x() * d.y() - d.x() * ex_.y()) / det);
}

QImage Straightening::apply(const QImage& turned, QRgb background) const {
    const QImage source =
        turned.format() == kCanvasFormat ? turned : turned.convertToFormat(kCanvasFormat);
    QImage straight = allocateImage(source.width(), source.height());
    const RowSampler sampler{source, 0xff000000u | background};
    const auto rows = [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            auto* out = reinterpret_cast<QRgb*>(straight.scanLine(r));
            // The place of pixel (0, r)'s centre, less half a pixel: the blend's whole numbers
            // are pixel centres.
            QPointF place = toTurned(QPointF(0.5, r + 0.5)) - QPointF(0.5, 0.5);
            for (int c = 0; c < straight.width(); ++c) {
                out[c] = sampler.blend(place.x(), place.y());
                place += ex_;
            }
        }
    };
    // Two halves side by side: the machine's cores are otherwise idle while the user waits.
    const int middle = straight.height() / 2;
    std::thread second(rows, middle, straight.height());
    rows(0, middle);
    second.join();
    return straight;
}

}  // namespace vemora
