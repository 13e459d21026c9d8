#include "platform/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace vemora {

ScreenMetrics measurePrimaryScreen() {
    ScreenMetrics metrics;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return metrics;
    const QRect geometry = screen->geometry();
    metrics.widthPx = geometry.width();
    metrics.heightPx = geometry.height();
    const QSizeF mm = screen->physicalSize();
    metrics.widthMm = int(std::lround(mm.width()));
    metrics.heightMm = int(std::lround(mm.height()));
    return metrics;
}

}  // namespace vemora
