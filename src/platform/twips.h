#pragma once

#include <QRect>

namespace vemora {

// Places and sizes of controls are designed in twips; 15 twips make one pixel.
constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPixels(int twips) {
    // Round to the nearest pixel; every designed value is positive.
    return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel;
}

// One row of a window's table of places: left, top, width, height in twips.
struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
    constexpr QRect toPixels() const {
        return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                     twipsToPixels(height));
    }
};

}  // namespace vemora
