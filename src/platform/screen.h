#pragma once

namespace vemora {

// The desktop's size in pixels and the size in millimetres that the display reports for it.
struct ScreenMetrics {
    int widthPx = 0, heightPx = 0, widthMm = 0, heightMm = 0;
};

// The primary screen as Qt sees it (needs a QGuiApplication).
ScreenMetrics measurePrimaryScreen();

}  // namespace vemora
