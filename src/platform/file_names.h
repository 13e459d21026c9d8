#pragma once

#include <QByteArray>
#include <QString>

namespace vemora {

// File names as the system holds them are bytes, and need not be UTF-8 text. A name taken from
// the command line or from a drop keeps every byte that is not part of a UTF-8 character as the
// code U+DC80 + byte, a lone low surrogate that no text holds, so that the name still opens the
// file it named (file_reading.h turns it back into the same bytes). Shown to the user, those
// places read U+FFFD.

// The name in the bytes, valid UTF-8 or not.
QString fileNameFromBytes(const QByteArray& bytes);

// The bytes of a name: those kept as U+DC80 + byte as they were, the rest as UTF-8.
QByteArray fileNameToBytes(const QString& name);

// The name for a message: U+FFFD for every byte that is no character.
QString fileNameForDisplay(const QString& name);

// A name relative to the current folder made absolute, the folder's own bytes kept as they are.
QString absoluteFileName(const QString& name);

}  // namespace vemora
