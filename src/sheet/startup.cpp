#include "sheet/startup.h"

#include <QLocale>

#include "platform/numbers.h"

namespace vemora {

namespace {

float pixelsPerCm(int pixels, int millimetres, bool& measured) {
    if (millimetres <= 0) {
        measured = false;
        return toSingle(kFallbackPixelsPerInch / 2.54);
    }
    // The product is a 32-bit integer product; the quotient is a 64-bit real stored as 32-bit.
    const std::int32_t tenfold = toInt32(double(pixels) * 10.0);
    return toSingle(double(tenfold) / double(millimetres));
}

}  // namespace

ScreenScale screenScale(const ScreenMetrics& screen) {
    ScreenScale scale;
    scale.kX = pixelsPerCm(screen.widthPx, screen.widthMm, scale.measured);
    scale.kY = pixelsPerCm(screen.heightPx, screen.heightMm, scale.measured);
    return scale;
}

QString startupMessage(const ScreenMetrics& screen, const ScreenScale& scale) {
    QString text =
        QStringLiteral("физические размеры вашего монитора  ") + formatInt(screen.widthMm) +
        QStringLiteral(" * ") + formatInt(screen.heightMm) + QStringLiteral("  мм") +
        QStringLiteral("\r\n") + QStringLiteral("разрешение экрана установлено ") +
        formatInt(screen.widthPx) + QStringLiteral(" * ") + formatInt(screen.heightPx) +
        QStringLiteral("  пикселей") + QStringLiteral("\r\n") + QStringLiteral("масштабы  kX=  ") +
        formatSingle(scale.kX) + QStringLiteral("  kY=  ") + formatSingle(scale.kY) +
        QStringLiteral("  (пиксель/сантиметр)");
    if (!scale.measured) {
        text += QStringLiteral("\r\nразмер монитора в миллиметрах недоступен: принято ") +
                formatInt(qRound(kFallbackPixelsPerInch)) + QStringLiteral(" пикселей на дюйм");
    }
    return text;
}

}  // namespace vemora
