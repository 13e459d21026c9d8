#pragma once

#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace vemora {

// Sets the values in the program's settings (organisation and program "Vemora") and returns
// whether the settings file took them. The file is replaced only by a complete new one: on a
// full disk the earlier file stays as it was. The settings compose their bytes in a draft of
// their own, read back before it is used (their writer does not check the end of what it
// writes, so a draft on a full disk may come out cut short).
bool storeSettings(const std::vector<std::pair<QString, QVariant>>& values);

}  // namespace vemora
