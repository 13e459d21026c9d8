#include "sheet/startup.h"

#include <QLineEdit>
#include <QLocale>

#include "platform/numbers.h"
#include "sheet/form1.h"
#include "sheet/form1_layout.h"
#include "sheet/pen_controls.h"
#include "sheet/sheet_maker.h"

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

void writeDefaults(Form1& form) {
    for (const auto& row : form1_layout::textBoxes()) {
        if (row.defaultText == nullptr) {
            form.text(row.number)->setText(QStringLiteral("надпись"));
        } else {
            // Written as numbers, so that they show in the user's number format.
            form.text(row.number)
                ->setText(formatDouble(QString::fromLatin1(row.defaultText).toDouble()));
        }
    }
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

void Form1::load() {
    writeDefaults(*this);
    state_.arrX.resize(0, 55);
    state_.arrY.resize(0, 55);
    picture(1)->canvas().setScale(0.0, 1.0, 1.0, 0.0);
    for (PictureBox* box : {picture(1), sheet(), picture(3), picture(4)})
        box->canvas().setPenColor(QColor(0, 0, 0));

    const ScreenMetrics& screen = services_.screen;
    module_.screenWidthPx = screen.widthPx;
    module_.screenHeightPx = screen.heightPx;
    module_.screenHeightMm = screen.heightMm;
    module_.screenWidthMm = screen.widthMm;
    const ScreenScale scale = screenScale(screen);
    state_.kX = scale.kX;
    state_.kY = scale.kY;
    state_.scaleCorrection = 1.0075f;

    createSheet(*this);
    applyPenWidth(*this);
    applyPointDiameter(*this);
    show();

    module_.msgText = startupMessage(screen, scale);
    dialogs().messageBox(module_.msgText, kButtonsOk, kMessageTitle);
}

}  // namespace vemora
