#pragma once

#include <QColor>
#include <QImage>

namespace vemora {

// The pixel format of every persistent image: 32 bits a pixel, no alpha.
constexpr QImage::Format kCanvasFormat = QImage::Format_RGB32;

// A new width x height canvas image, every pixel undefined. Large images are placed in memory
// that the kernel backs with huge pages, since first touching fresh 4 KiB pages costs far more
// than filling the image itself. Throws Failure when the size is not positive or memory runs out.
QImage allocateImage(int width, int height);

// The same, filled with one colour.
QImage allocateFilledImage(int width, int height, QColor fill);

// A private copy of image in a buffer from allocateImage (used instead of Qt's own detach, which
// would place a large image in ordinary pages).
QImage copyImage(const QImage& image);

}  // namespace vemora
