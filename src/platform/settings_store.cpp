/*
 * Saves settings by building the complete new file as a draft in a temporary folder and then
 * writing its bytes over the real one. composedSettings merges the present settings with the new
 * values and returns bytes only if the draft reads back the same. storeSettings reports each
 * failure it handles as false.
 */
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

#include "platform/failure.h"
#include "platform/file_writing.h"

namespace vemora {

namespace {

// What the settings hold, each value as its text, so that two readings compare exactly.
QMap<QString, QStringList> textsOf(const QSettings& settings) {
    // A map keeps the keys sorted, so the order in which allKeys lists them cannot affect the
    // comparison.
    QMap<QString, QStringList> texts;
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        texts.insert(key, value.typeId() == QMetaType::QStringList ? value.toStringList()
                                                                   : QStringList{value.toString()});
    }
    return texts;
}

// The settings file's bytes with the values set, or nothing when the draft could not be made.
std::optional<QByteArray> composedSettings(
    const QSettings& current, const std::vector<std::pair<QString, QVariant>>& values) {
    // The folder is deleted with this object, so the result has to be the file's bytes and not its
    // name.
    const QTemporaryDir folder;
    if (!folder.isValid()) return std::nullopt;
    const QString draftName = folder.filePath(QStringLiteral("draft.conf"));
    QMap<QString, QStringList> expected;
    {
        QSettings draft(draftName, QSettings::IniFormat);
        // Existing settings go in first, so that a new value replaces an old one under the same
        // key.
        for (const QString& key : current.allKeys()) draft.setValue(key, current.value(key));
        for (const auto& [key, value] : values) draft.setValue(key, value);
        // Taken before sync, as the record of what the draft was meant to hold.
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

bool storeSettings(const std::vector<std::pair<QString, QVariant>>& values) {
    // Used for reading and for the file's name; the new values never pass through this object.
    const QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Vemora"));
    const std::optional<QByteArray> bytes = composedSettings(settings, values);
    if (!bytes) return false;
    try {
        const QString fileName = settings.fileName();
        // The folder may not exist before the first save; mkpath also succeeds when it is already
        // there.
        if (!QDir().mkpath(QFileInfo(fileName).absolutePath())) return false;
        writeWholeFile(fileName, *bytes);
    } catch (const Failure&) {
        return false;
    }
    return true;
}

}  // namespace vemora
