#pragma once

#include <QImage>

namespace vemora {

// The system clipboard, bitmaps only.
void clearClipboard();
void putClipboardPicture(const QImage& picture);
QImage clipboardPicture();  // the empty picture when the clipboard holds none

}  // namespace vemora
