#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>

class QSaveFile;

namespace vemora {

// The one way the program writes a file. The content goes into a new file beside the final
// name (QSaveFile), which takes that name only when every byte of it is on the disk, so an
// existing file is replaced only by a complete new one. `write` puts the content into the device
// and checks each of its own writes (writeAll does); what the device still reports as an error,
// the flush of its buffer (the last bytes of a small file wait there until the end) and the sync
// to the disk are checked before the commit. On any failure the new file is thrown away
// (cancelWriting) and Failure is thrown: the old file stays byte for byte as it was.
void writeFileSafely(const QString& fileName, const std::function<void(QSaveFile&)>& write,
                     QIODevice::OpenMode mode = {});

// Writes every byte to the device, or throws Failure.
void writeAll(QIODevice& device, const char* data, qint64 size);
void writeAll(QIODevice& device, const QByteArray& bytes);

// The bytes as the whole file, through writeFileSafely.
void writeWholeFile(const QString& fileName, const QByteArray& bytes);

}  // namespace vemora
