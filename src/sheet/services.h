#pragma once

#include <QString>

#include "platform/dialogs.h"
#include "platform/screen.h"

namespace vemora {

// What the program takes from its surroundings: the dialogs it asks through, the screen it
// measures and the folder of its own executable (where every file dialog starts).
struct Services {
    Dialogs& dialogs;
    ScreenMetrics screen;
    QString programFolder;
};

}  // namespace vemora
