#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace vemora {

// Both writers store the picture opaque, under exactly this name, and the file appears only
// complete: a failed write leaves an earlier file as it was. They throw Failure when the file
// cannot be written.

// A PNG file whose pHYs chunk holds this many pixels per metre.
void savePicturePng(const QImage& picture, const QString& fileName, int pelsPerMeterX,
                    int pelsPerMeterY);

// A one-page PDF file whose page measures exactly sizePoints (1/72 inch) and holds the picture's
// pixels stretched to fill it, so that the page shows the picture at the size it stands for.
void savePicturePdf(const QImage& picture, const QString& fileName, QSizeF sizePoints);

// Points for a side of this many pixels at this many pixels per cm.
double pixelsToPoints(int pixels, double pixelsPerCm);

}  // namespace vemora
