#pragma once

#include <QByteArray>

namespace vemora {

// Whether a GIF file holds the whole of its first picture: every block up to it present, and
// its compressed data giving at least as many pixels as the picture has. (A reader fills what a
// cut file lacks with a colour of its own choosing instead of saying so.)
bool gifFirstPictureComplete(const QByteArray& file);

}  // namespace vemora
