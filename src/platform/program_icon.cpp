#include "platform/program_icon.h"

// The resources live in a static library: nothing would pull their object file into the program
// unless its registration is called by name, which must happen outside any namespace.
static void registerProgramResources() {
    Q_INIT_RESOURCE(vemora);
}

namespace vemora {

QIcon programIcon() {
    static const bool registered = (registerProgramResources(), true);
    (void)registered;
    return QIcon(QStringLiteral(":/vemora/icon.png"));
}

}  // namespace vemora
