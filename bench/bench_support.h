#pragma once

#include <QColor>
#include <QFont>

#include "platform/dialogs.h"

namespace vemora::bench {

// Dialogs that answer at once: OK, Yes, cancel.
class SilentDialogs : public Dialogs {
public:
    int messageBox(const QString&, int buttons, const QString&) override {
        return buttons == kButtonsYesNo ? kAnswerYes : kAnswerOk;
    }
    std::optional<QString> chooseFile(const FileDialogRequest&) override { return std::nullopt; }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&) override { return std::nullopt; }
};

}  // namespace vemora::bench
