#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/dialogs.h"
#include "platform/screen.h"

namespace vemora {

// What the program takes from its surroundings: the dialogs it asks through, the screen it
// measures and the folder of its own executable (where every file dialog starts).
struct Services {
    Dialogs& dialogs;
    ScreenMetrics screen;
    QString programFolder;
    // The user's stored screen calibration, read before the window starts; none: the screen's
    // own report gives the scale.
    std::optional<ScreenCalibration> screenCalibration = std::nullopt;
    // Keeps a new calibration for later runs; returns whether it was stored. Empty: it holds for
    // this run only.
    std::function<bool(const ScreenCalibration&)> storeScreenCalibration = {};
    // Where the work in progress is kept step by step, so that a crash loses nothing; empty:
    // nowhere.
    QString recoveryFolder = {};
    // The memory the history of steps may hold (bytes), as the user set it; none: a quarter of
    // the machine's memory, at most 4 GiB. And where a new setting goes (empty: this run only).
    std::optional<std::size_t> historyBudget = std::nullopt;
    std::function<bool(std::size_t)> storeHistoryBudget = {};
};

}  // namespace vemora
