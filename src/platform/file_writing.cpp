#include "platform/file_writing.h"

#include <QSaveFile>

#include "platform/failure.h"

namespace vemora {

void writeWholeFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Failure(QStringLiteral("cannot write %1: %2").arg(fileName, file.errorString()));
}

}  // namespace vemora
