#include "platform/file_names.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace vemora {

namespace {

constexpr char16_t kByteEscape = 0xdc00;  // + a byte of 0x80 and more

bool isEscapedByte(char16_t c) {
    return c >= 0xdc80 && c <= 0xdcff;
}

bool isContinuation(unsigned char c) {
    return (c & 0xc0) == 0x80;
}

// The length of the UTF-8 character at p (at most `left` bytes there) and its code point;
// 0 when the bytes are no character: a stray or missing continuation, an overlong form, a
// surrogate, a code beyond U+10FFFF.
int utf8Character(const unsigned char* p, qsizetype left, char32_t& code) {
    const unsigned char lead = p[0];
    int length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xe0) == 0xc0) {
        length = 2, code = lead & 0x1f, least = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        length = 3, code = lead & 0x0f, least = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        length = 4, code = lead & 0x07, least = 0x10000;
    } else {
        return 0;
    }
    if (left < length) return 0;
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(p[i])) return 0;
        code = (code << 6) | (p[i] & 0x3f);
    }
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return 0;
    return length;
}

}  // namespace

QString fileNameFromBytes(const QByteArray& bytes) {
    QString name;
    name.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size;) {
        char32_t code = 0;
        const int length = utf8Character(p + at, size - at, code);
        if (length == 0) {
            name.append(QChar(char16_t(kByteEscape + p[at])));
            ++at;
            continue;
        }
        name.append(QString::fromUcs4(&code, 1));
        at += length;
    }
    return name;
}

QByteArray fileNameToBytes(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype textStart = 0;
    const auto flushText = [&](qsizetype end) {
        if (end > textStart)
            bytes.append(QStringView(name).mid(textStart, end - textStart).toUtf8());
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        // A surrogate pair is one character of text, whatever its second half looks like.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() &&
            QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            ++i;
            continue;
        }
        if (!isEscapedByte(c)) continue;
        flushText(i);
        bytes.append(char(c - kByteEscape));
        textStart = i + 1;
    }
    flushText(name.size());
    return bytes;
}

QString fileNameForDisplay(const QString& name) {
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t c = shown.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < shown.size() &&
            QChar::isLowSurrogate(shown.at(i + 1).unicode())) {
            ++i;
        } else if (QChar::isSurrogate(c)) {
            shown[i] = QChar::ReplacementCharacter;
        }
    }
    return shown;
}

QString absoluteFileName(const QString& name) {
    if (name.startsWith(QLatin1Char('/'))) return name;
    std::vector<char> folder(4096);
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) return name;  // no current folder to go by: the name as it is
        folder.resize(folder.size() * 2);
    }
    QString path = fileNameFromBytes(QByteArray(folder.data()));
    if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
    return path + name;
}

}  // namespace vemora
