/*
 * Keeps the budget in the settings as whole mebibytes and gives it to callers in bytes, shifting
 * by 20 bits each way.
 */
#include "platform/history_budget_store.h"

#include <QSettings>

namespace vemora {

namespace {

const QString kKey = QStringLiteral("history/budgetMiB");

}  // namespace

std::optional<std::size_t> readHistoryBudget() {
    const QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Vemora"));
    bool ok = false;
    const qulonglong mebibytes = settings.value(kKey).toULongLong(&ok);
    // Checked before the shift, so that a huge stored number cannot wrap round.
    if (!ok || mebibytes < (kLeastHistoryBudget >> 20) || mebibytes > (kMostHistoryBudget >> 20))
        return std::nullopt;
    return std::size_t(mebibytes) << 20;
}

bool storeHistoryBudget(std::size_t bytes) {
    QSettings settings(QStringLiteral("Vemora"), QStringLiteral("Vemora"));
    // The shift rounds down: 100 MiB and 5 bytes is stored as 100.
    settings.setValue(kKey, qulonglong(bytes >> 20));
    // Writes the value out now, so that the status below covers the write too.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace vemora
