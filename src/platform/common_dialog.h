#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <optional>

#include "platform/dialogs.h"

namespace vemora {

// The common dialog: one object whose properties go into the open, save, colour and font
// dialogs and whose results come back in the same properties. With cancelError on, cancelling
// throws Failure; otherwise the properties keep their values and the call just returns.
class CommonDialog {
public:
    explicit CommonDialog(Dialogs& dialogs);

    bool cancelError = false;
    QString filter;
    int filterIndex = 0;
    QString initDir;
    QString fileName;
    int flags = 0;
    QColor color{Qt::black};
    QString fontName;
    float fontSize = 8.0f;
    bool fontBold = false;
    bool fontItalic = false;
    bool fontUnderline = false;
    bool fontStrikethru = false;

    void showOpen();
    void showSave();
    void showColor();
    void showFont();

    // The font properties as one font.
    QFont font() const;

    // The next file dialog is answered with this name instead of being shown (a file dropped on
    // the window or named on the command line goes through the action that would ask for it);
    // the answer is used once. clearFileAnswer() drops an answer no dialog took.
    void answerNextFile(const QString& name) { nextFile_ = name; }
    void clearFileAnswer() { nextFile_.reset(); }

private:
    void showFile(FileDialogKind kind);
    void cancelled();

    Dialogs& dialogs_;
    std::optional<QString> nextFile_;
};

}  // namespace vemora
