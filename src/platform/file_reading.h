#pragma once

#include <QIODevice>
#include <QString>

class QFile;

namespace vemora {

// Every file the program reads is opened here. Only a regular file is opened: a folder, a
// device (/dev/zero never ends), a pipe (whose open already waits for a writer) or a socket is
// refused before it is opened, and again once open, should one have taken the name in between.
// The name may hold bytes that are no text (file_names.h); it is opened by exactly its bytes.
// Throws Failure: FailureReason::NotFound, NoAccess, NotRegularFile, or ReadError for the rest.

// A descriptor open for reading, closed on exec; the caller closes it.
int openRegularFile(const QString& name);

// The same, handed to the QFile, which closes it.
void openRegularFile(QFile& file, const QString& name,
                     QIODevice::OpenMode mode = QIODevice::ReadOnly);

}  // namespace vemora
