#include "platform/picture_file.h"

#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include "platform/failure.h"
#include "platform/picture_density.h"

namespace vemora {

namespace {

// More pixels than the largest sheet holds (32767 x 32767, 4 GiB as a canvas image).
bool tooManyPixels(QSize size) {
    return qint64(size.width()) * size.height() > qint64(kMaxPictureSide) * kMaxPictureSide;
}

}  // namespace

QImage loadPicture(const QString& fileName) {
    if (fileName.isEmpty()) return QImage();
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    // Room for the largest sheet (32767 x 32767 at 4 bytes a pixel), in megabytes.
    reader.setAllocationLimit(4 * 1024 + 1);
    // A side beyond the sheet's limit is refused later, where the size becomes a scroll range,
    // with the picture already on the sheet; here only the memory it needs counts.
    const QSize size = reader.size();
    if (size.isValid() && tooManyPixels(size))
        throw Failure(QStringLiteral("picture too large: %1").arg(fileName));
    QImage picture = reader.read();
    if (picture.isNull())
        throw Failure(
            QStringLiteral("cannot read picture %1: %2").arg(fileName, reader.errorString()));
    if (tooManyPixels(picture.size()))
        throw Failure(QStringLiteral("picture too large: %1").arg(fileName));
    return picture;
}

void savePictureBmp(const QImage& picture, const QString& fileName, int pelsPerMeterX,
                    int pelsPerMeterY) {
    if (picture.isNull()) throw Failure(QStringLiteral("no picture to save"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString()));
    // Qt's BMP writer stores 32-bit pictures without alpha at 24 bits a pixel, but palette and
    // grey pictures at 1, 4 or 8 bits: everything else goes through that one format.
    const QImage opaque = picture.format() == QImage::Format_RGB32
                              ? picture
                              : picture.convertToFormat(QImage::Format_RGB32);
    QImageWriter writer(&file, "bmp");
    if (!writer.write(withDensity(opaque, pelsPerMeterX, pelsPerMeterY)) || !file.commit())
        throw Failure(QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString()));
}

}  // namespace vemora
