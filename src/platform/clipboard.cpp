#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vemora {

void clearClipboard() {
    QGuiApplication::clipboard()->clear();
}

void putClipboardPicture(const QImage& picture) {
    QGuiApplication::clipboard()->setImage(picture);
}

QImage clipboardPicture() {
    return QGuiApplication::clipboard()->image();
}

}  // namespace vemora
