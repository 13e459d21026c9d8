#pragma once

#include <QImage>
#include <QString>

namespace vemora {

// Largest side of a sheet (its scroll ranges are 16-bit); a picture may hold at most as many
// pixels as a sheet of this side.
constexpr int kMaxPictureSide = 32767;

// Reads a picture file (BMP, GIF, JPG, ICO, PNG and whatever else Qt reads). An empty name
// gives the empty picture. Throws Failure for a file that cannot be read as a picture.
QImage loadPicture(const QString& fileName);

// Writes the picture as a 24-bit uncompressed BMP under exactly this name, whatever its
// extension. The file appears only complete: a failed write leaves an earlier file as it was.
// Throws Failure when the file cannot be written. Pixels per metre above 0 go into the header,
// so that other programs place the picture at its true size.
void savePictureBmp(const QImage& picture, const QString& fileName, int pelsPerMeterX = 0,
                    int pelsPerMeterY = 0);

}  // namespace vemora
