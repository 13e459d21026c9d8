#include "platform/program_folder.h"

#include <QDir>
#include <QFileInfo>

namespace vemora {

QString programFolderFor(const QString& executableFolder) {
    const QDir executable(executableFolder);
    if (executable.dirName() == QLatin1String("bin")) {
        const QFileInfo shared(executable.filePath(QStringLiteral("../share/vemora")));
        if (shared.isDir()) return QDir::toNativeSeparators(shared.canonicalFilePath());
    }
    return QDir::toNativeSeparators(executableFolder);
}

}  // namespace vemora
