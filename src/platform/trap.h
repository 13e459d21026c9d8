#pragma once

#include <QString>
#include <exception>
#include <new>

#include "platform/dialogs.h"
#include "platform/failure.h"

namespace vemora {

// The title of every message box of the program.
inline const QString kMessageTitle = QStringLiteral("Vemora");

// The one trap around an action's body: a failure ends the body at once, and the action's own
// text is shown with OK (no message when the text is empty). Nothing is rolled back.
// Returns whether the body ran to its end.
template <typename Body>
bool trap(Dialogs& dialogs, const QString& message, Body&& body) {
    try {
        body();
        return true;
    } catch (const Failure&) {
    } catch (const std::bad_alloc&) {
    } catch (const std::exception&) {
    }
    if (!message.isEmpty()) dialogs.messageBox(message, kButtonsOk, kMessageTitle);
    return false;
}

}  // namespace vemora
