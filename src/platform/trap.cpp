#include "platform/trap.h"

namespace vemora {

HeldFailureMessages::HeldFailureMessages() : previous_(current_) {
    current_ = this;
}

HeldFailureMessages::~HeldFailureMessages() {
    current_ = previous_;
}

void HeldFailureMessages::hold(const QString& message, FailureReason reason) {
    if (!held_) {
        held_ = Held{message, reason};
        return;
    }
    // An action may fail in two steps (a silent trap, then its message): one failure, told by
    // what each step knew.
    if (held_->reason == FailureReason::Other) held_->reason = reason;
    if (held_->message.isEmpty()) held_->message = message;
}

void reportFailure(Dialogs& dialogs, const QString& message, FailureReason reason) {
    if (HeldFailureMessages* held = HeldFailureMessages::current()) {
        held->hold(message, reason);
        return;
    }
    if (!message.isEmpty()) dialogs.messageBox(message, kButtonsOk, kMessageTitle);
}

}  // namespace vemora
