#pragma once

#include <QIcon>

namespace vemora {

// The program's icon, shown by every window of the program. The picture is a resource of the
// program's library; asking for it here also makes sure that the resource is linked in and
// registered.
QIcon programIcon();

}  // namespace vemora
