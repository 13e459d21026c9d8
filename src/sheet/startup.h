#pragma once

#include <QString>

#include "platform/screen.h"

namespace vemora {

// Pixels per cm from a screen's size in pixels and millimetres. A display that reports 0 mm
// (or less) cannot be measured; the axis then takes kFallbackPixelsPerInch.
struct ScreenScale {
    float kX = 0, kY = 0;
    bool measured = true;  // false when a fallback was used
};
constexpr double kFallbackPixelsPerInch = 96.0;
ScreenScale screenScale(const ScreenMetrics& screen);

// The message that ends the start-up: the screen's size in mm and pixels and the scales.
QString startupMessage(const ScreenMetrics& screen, const ScreenScale& scale);

}  // namespace vemora
