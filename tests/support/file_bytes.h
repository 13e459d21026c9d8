#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace vemora::test {

inline QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a test's input file whole; false when it could not be written.
inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

// An unsigned field of `bytes` bytes at `at`, little-endian (BMP) or big-endian (PNG);
// -1 when the file is too short.
inline qint64 littleEndianField(const QByteArray& data, qsizetype at, int bytes) {
    if (at < 0 || data.size() < at + bytes) return -1;
    qint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | uchar(data[at + i]);
    return value;
}
inline qint64 bigEndianField(const QByteArray& data, qsizetype at, int bytes) {
    if (at < 0 || data.size() < at + bytes) return -1;
    qint64 value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | uchar(data[at + i]);
    return value;
}

}  // namespace vemora::test
