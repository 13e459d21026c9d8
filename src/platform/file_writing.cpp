#include "platform/file_writing.h"

#include <unistd.h>

#include <QSaveFile>
#include <cerrno>

#include "platform/failure.h"

namespace vemora {

namespace {

[[noreturn]] void cannotWrite(const QFileDevice& file) {
    const FailureReason reason = file.error() == QFileDevice::PermissionsError
                                     ? FailureReason::NoAccess
                                     : FailureReason::Other;
    throw Failure(QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()),
                  reason);
}

// The file's bytes on the disk before it takes its name: a disk that takes the data only when
// it must keep them (a network or copy-on-write file system) says here that it is full. A file
// system that keeps nothing to sync says so with EINVAL, which is no failure.
bool syncedToDisk(QFileDevice& file) {
    const int handle = file.handle();
    if (handle < 0) return true;
    int result;
    do {
        result = ::fsync(handle);
    } while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL || errno == EROFS;
}

}  // namespace

void writeAll(QIODevice& device, const char* data, qint64 size) {
    if (device.write(data, size) != size)
        throw Failure(QStringLiteral("cannot write: %1").arg(device.errorString()));
}

void writeAll(QIODevice& device, const QByteArray& bytes) {
    writeAll(device, bytes.constData(), bytes.size());
}

void writeFileSafely(const QString& fileName, const std::function<void(QSaveFile&)>& write,
                     QIODevice::OpenMode mode) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | mode)) cannotWrite(file);
    try {
        write(file);
        // Writers of the toolkit (the PNG and PDF ones) do not check their writes: a failure
        // stays in the device. The commit itself never checks the last flush.
        if (file.error() != QFileDevice::NoError || !file.flush() || !syncedToDisk(file))
            cannotWrite(file);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit()) cannotWrite(file);
}

void writeWholeFile(const QString& fileName, const QByteArray& bytes) {
    writeFileSafely(fileName, [&](QSaveFile& file) { writeAll(file, bytes); });
}

}  // namespace vemora
