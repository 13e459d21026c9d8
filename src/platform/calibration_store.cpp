#include "platform/calibration_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cmath>

#include "platform/failure.h"
#include "platform/file_writing.h"

namespace vemora {

namespace {

const QString kKeyX = QStringLiteral("screen/kX");
const QString kKeyY = QStringLiteral("screen/kY");
const QString kKeyWidth = QStringLiteral("screen/widthPx");
const QString kKeyHeight = QStringLiteral("screen/heightPx");

// Sides in pixels that a screen can have.
constexpr int kMaxScreenSidePx = 65535;

// The stored text as a real, or nothing.
std::optional<double> storedReal(const QSettings& settings, const QString& key) {
    bool ok = false;
    const double value = settings.value(key).toString().toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

// The stored text as a side in pixels, or nothing: a number beyond the integers is refused, not
// cut down to one.
std::optional<int> storedSide(const QSettings& settings, const QString& key) {
    bool ok = false;
    const int value = settings.value(key).toString().toInt(&ok);
    if (!ok || value < 1 || value > kMaxScreenSidePx) return std::nullopt;
    return value;
}

// What the settings hold, each value as its text, so that two readings compare exactly.
QMap<QString, QStringList> textsOf(const QSettings& settings) {
    QMap<QString, QStringList> texts;
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        texts.insert(key, value.typeId() == QMetaType::QStringList ? value.toStringList()
                                                                   : QStringList{value.toString()});
    }
    return texts;
}

// The settings file's bytes with the calibration set, composed by the settings themselves in a
// draft of their own and read back: their writer does not check the end of what it writes, so
// a draft on a full disk may come out cut short.
std::optional<QByteArray> composedSettings(const QSettings& current,
                                           const ScreenCalibration& calibration) {
    const QTemporaryDir folder;
    if (!folder.isValid()) return std::nullopt;
    const QString draftName = folder.filePath(QStringLiteral("draft.conf"));
    QMap<QString, QStringList> expected;
    {
        QSettings draft(draftName, QSettings::IniFormat);
        for (const QString& key : current.allKeys()) draft.setValue(key, current.value(key));
        draft.setValue(kKeyX, calibration.kX);
        draft.setValue(kKeyY, calibration.kY);
        draft.setValue(kKeyWidth, calibration.widthPx);
        draft.setValue(kKeyHeight, calibration.heightPx);
        expected = textsOf(draft);
        draft.sync();
        if (draft.status() != QSettings::NoError) return std::nullopt;
    }
    const QSettings written(draftName, QSettings::IniFormat);
    if (written.status() != QSettings::NoError || textsOf(written) != expected) return std::nullopt;
    QFile file(draftName);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return file.readAll();
}

}  // namespace

std::optional<ScreenCalibration> readScreenCalibration(bool* refused) {
    if (refused) *refused = false;
    const QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Vemora"));
    const bool stored = settings.status() != QSettings::NoError || settings.contains(kKeyX) ||
                        settings.contains(kKeyY) || settings.contains(kKeyWidth) ||
                        settings.contains(kKeyHeight);
    if (!stored) return std::nullopt;
    const auto kX = storedReal(settings, kKeyX), kY = storedReal(settings, kKeyY);
    const auto width = storedSide(settings, kKeyWidth), height = storedSide(settings, kKeyHeight);
    if (settings.status() == QSettings::NoError && kX && kY && width && height) {
        const ScreenCalibration calibration{*kX, *kY, *width, *height};
        if (isUsableCalibration(calibration)) return calibration;
    }
    if (refused) *refused = true;
    return std::nullopt;
}

bool storeScreenCalibration(const ScreenCalibration& calibration) {
    const QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Vemora"));
    const std::optional<QByteArray> bytes = composedSettings(settings, calibration);
    if (!bytes) return false;
    try {
        const QString fileName = settings.fileName();
        if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) return false;
        writeWholeFile(fileName, *bytes);
    } catch (const Failure&) {
        return false;
    }
    return true;
}

}  // namespace vemora
