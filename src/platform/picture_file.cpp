#include "platform/picture_file.h"

#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include "platform/failure.h"

namespace vemora {

QImage loadPicture(const QString& fileName) {
    if (fileName.isEmpty()) return QImage();
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    // Room for the largest sheet (32767 x 32767 at 4 bytes a pixel), in megabytes.
    reader.setAllocationLimit(4 * 1024 + 1);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide))
        throw Failure(QStringLiteral("picture too large: %1").arg(fileName));
    QImage picture = reader.read();
    if (picture.isNull())
        throw Failure(
            QStringLiteral("cannot read picture %1: %2").arg(fileName, reader.errorString()));
    if (picture.width() > kMaxPictureSide || picture.height() > kMaxPictureSide)
        throw Failure(QStringLiteral("picture too large: %1").arg(fileName));
    return picture;
}

void savePictureBmp(const QImage& picture, const QString& fileName) {
    if (picture.isNull()) throw Failure(QStringLiteral("no picture to save"));
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Failure(QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString()));
    // Qt's BMP writer stores pictures without alpha at 24 bits a pixel.
    const QImage opaque =
        picture.hasAlphaChannel() ? picture.convertToFormat(QImage::Format_RGB32) : picture;
    QImageWriter writer(&file, "bmp");
    if (!writer.write(opaque) || !file.commit())
        throw Failure(QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString()));
}

}  // namespace vemora
