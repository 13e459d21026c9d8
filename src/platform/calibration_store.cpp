#include "platform/calibration_store.h"

#include <QSettings>

namespace vemora {

namespace {

const QString kKeyX = QStringLiteral("screen/kX");
const QString kKeyY = QStringLiteral("screen/kY");
const QString kKeyWidth = QStringLiteral("screen/widthPx");
const QString kKeyHeight = QStringLiteral("screen/heightPx");

}  // namespace

std::optional<ScreenCalibration> readScreenCalibration() {
    const QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Vemora"));
    bool ok[4] = {};
    ScreenCalibration calibration;
    calibration.kX = settings.value(kKeyX).toDouble(&ok[0]);
    calibration.kY = settings.value(kKeyY).toDouble(&ok[1]);
    calibration.widthPx = settings.value(kKeyWidth).toInt(&ok[2]);
    calibration.heightPx = settings.value(kKeyHeight).toInt(&ok[3]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3]) || !isUsableCalibration(calibration))
        return std::nullopt;
    return calibration;
}

// QSettings writes its file through a temporary that replaces the old one only when complete.
bool storeScreenCalibration(const ScreenCalibration& calibration) {
    QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Vemora"));
    settings.setValue(kKeyX, calibration.kX);
    settings.setValue(kKeyY, calibration.kY);
    settings.setValue(kKeyWidth, calibration.widthPx);
    settings.setValue(kKeyHeight, calibration.heightPx);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace vemora
