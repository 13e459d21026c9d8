/*
 * Allocates, fills and copies canvas images, choosing the memory by size. Small images use
 * QImage's own allocation; from 4 MiB on, an aligned buffer is handed to QImage with a function
 * that frees it. Filling and copying both start from allocateImage, so its size checks hold for
 * them too.
 */
#include "platform/image_buffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>

#include "platform/failure.h"

namespace vemora {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this the ordinary allocator is as good: the image fits in a few huge pages at most.
constexpr std::size_t kHugePageThreshold = std::size_t{4} << 20;

void freeBuffer(void* buffer) {
    std::free(buffer);
}

}  // namespace

QImage allocateImage(int width, int height) {
    if (width <= 0 || height <= 0) throw Failure(QStringLiteral("image size must be positive"));
    const std::size_t bytesPerLine = std::size_t(width) * 4;
    // Dividing the limit by the height, known to be positive here, avoids a product that could
    // overflow.
    if (bytesPerLine > std::size_t(std::numeric_limits<qsizetype>::max()) / std::size_t(height))
        throw Failure(QStringLiteral("image too large"));
    const std::size_t bytes = bytesPerLine * std::size_t(height);

    if (bytes < kHugePageThreshold) {
        QImage image(width, height, kCanvasFormat);
        if (image.isNull()) throw Failure(QStringLiteral("out of memory for an image"));
        return image;
    }

    // Rounded up to whole huge pages: 1920 x 1080 needs 8294400 bytes and gets 8388608, four
    // pages.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* buffer = nullptr;
    if (posix_memalign(&buffer, kHugePage, rounded) != 0 || buffer == nullptr)
        throw Failure(QStringLiteral("out of memory for an image"));
    madvise(buffer, rounded, MADV_HUGEPAGE);  // advice only: a refusal changes nothing
    // The image now owns the buffer: freeBuffer runs when the last QImage sharing it goes.
    QImage image(static_cast<uchar*>(buffer), width, height, qsizetype(bytesPerLine), kCanvasFormat,
                 freeBuffer, buffer);
    if (image.isNull()) {
        std::free(buffer);
        throw Failure(QStringLiteral("out of memory for an image"));
    }
    return image;
}

QImage allocateFilledImage(int width, int height, QColor fill) {
    QImage image = allocateImage(width, height);
    image.fill(fill.rgb());
    return image;
}

// A null source has no width, so it ends in the Failure of allocateImage.
QImage copyImage(const QImage& source) {
    QImage converted =
        source.format() == kCanvasFormat ? source : source.convertToFormat(kCanvasFormat);
    QImage copy = allocateImage(converted.width(), converted.height());
    const qsizetype rowBytes = qsizetype(converted.width()) * 4;
    // Equal strides allow one block copy; otherwise rows are copied singly, leaving out the
    // source's padding.
    if (converted.bytesPerLine() == copy.bytesPerLine()) {
        std::memcpy(copy.bits(), converted.constBits(), std::size_t(converted.sizeInBytes()));
    } else {
        for (int y = 0; y < converted.height(); ++y)
            std::memcpy(copy.scanLine(y), converted.constScanLine(y), std::size_t(rowBytes));
    }
    return copy;
}

}  // namespace vemora
