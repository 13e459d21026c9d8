#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>

#include "scan/calibration_map.h"

namespace vemora {

// The turn and shear that bring a calibration's axes onto the pixel grid: the X axis along the
// rows, the Y axis along the columns, lengths along each axis kept (no rescaling) and the
// picture's centre in place.
class Straightening {
public:
    Straightening(const CalibrationMap& map, QSize size);

    // Positions in pixels (a press on pixel (c, r) is at (c, r)).
    QPointF toStraight(QPointF turned) const;
    QPointF toTurned(QPointF straight) const;

    // The picture straightened into one of the same size: each pixel the bilinear blend of the
    // four pixels around its centre's place on the turned picture, those off the picture taking
    // the background colour. Fails (vemora::Failure) when the image cannot be had.
    QImage apply(const QImage& turned, QRgb background) const;

private:
    QPointF centre_;
    QPointF ex_, ey_;  // where one pixel to the right and one down of the straight picture lie
};

}  // namespace vemora
