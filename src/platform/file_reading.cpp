/*
 * Turns a file name into a read-only descriptor, or a QFile around one, that is known to be a
 * regular file. The name becomes bytes, is checked with stat, opened without blocking and checked
 * again through the descriptor; the QFile form builds on the descriptor form. Two helpers that do
 * not return word the Failure and choose its reason.
 */
#include "platform/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/failure.h"
#include "platform/file_names.h"

namespace vemora {

namespace {

// The error number comes in as a copy of errno, so calls made while the message is built cannot
// change it.
[[noreturn]] void cannotOpen(const QString& name, int error) {
    FailureReason reason = FailureReason::ReadError;
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            reason = FailureReason::NotFound;
            break;
        case EACCES:
        case EPERM:
            reason = FailureReason::NoAccess;
            break;
        default:
            break;
    }
    // Both texts go through one arg call, so a "%2" inside a file name is not taken for a
    // placeholder.
    throw Failure(QStringLiteral("cannot open %1: %2")
                      .arg(fileNameForDisplay(name), QString::fromLocal8Bit(strerror(error))),
                  reason);
}

[[noreturn]] void notRegular(const QString& name) {
    throw Failure(QStringLiteral("not a regular file: %1").arg(fileNameForDisplay(name)),
                  FailureReason::NotRegularFile);
}

}  // namespace

int openRegularFile(const QString& name) {
    const QByteArray path = fileNameToBytes(name);
    if (path.isEmpty()) cannotOpen(name, ENOENT);
    struct stat status {};
    if (::stat(path.constData(), &status) != 0) cannotOpen(name, errno);
    if (!S_ISREG(status.st_mode)) notRegular(name);
    // Without blocking: a pipe that has taken the name since is opened at once and refused below.
    int handle;
    do {
        handle = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (handle < 0 && errno == EINTR);
    if (handle < 0) cannotOpen(name, errno);
    struct stat opened {};
    // Asks the open descriptor, not the name, so a later change of the name cannot affect the
    // answer.
    if (::fstat(handle, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(handle);
        notRegular(name);
    }
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags >= 0) ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK);
    return handle;
}

void openRegularFile(QFile& file, const QString& name, QIODevice::OpenMode mode) {
    const int handle = openRegularFile(name);
    // Ownership passes to the QFile only when this succeeds; until then the descriptor must be
    // closed here.
    if (!file.open(handle, mode, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        throw Failure(
            QStringLiteral("cannot open %1: %2").arg(fileNameForDisplay(name), file.errorString()),
            FailureReason::ReadError);
    }
}

}  // namespace vemora
