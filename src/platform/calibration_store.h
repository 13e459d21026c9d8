#pragma once

#include <optional>

#include "platform/screen.h"

namespace vemora {

// The user's screen calibration in the program's settings (organisation and program "Vemora").
// Reading gives nothing when none is stored or the stored one is damaged or not usable.
std::optional<ScreenCalibration> readScreenCalibration();
// Returns whether the settings took it.
bool storeScreenCalibration(const ScreenCalibration& calibration);

}  // namespace vemora
