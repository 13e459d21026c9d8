#pragma once

#include <QByteArray>
#include <QString>

namespace vemora {

// Writes the bytes as the whole file through QSaveFile: an existing file is replaced only by a
// complete new one. A file that cannot be written fails (vemora::Failure).
void writeWholeFile(const QString& fileName, const QByteArray& bytes);

}  // namespace vemora
