#include "platform/common_dialog.h"

#include "platform/app_look.h"
#include "platform/failure.h"

namespace vemora {

CommonDialog::CommonDialog(Dialogs& dialogs) : dialogs_(dialogs) {
    const QFont initial = defaultCanvasFont();
    fontName = initial.family();
    fontSize = float(initial.pointSizeF());
}

void CommonDialog::cancelled() {
    if (cancelError) throw Failure(QStringLiteral("the dialog was cancelled"));
}

void CommonDialog::showFile(FileDialogKind kind) {
    if (nextFile_) {
        fileName = *nextFile_;
        nextFile_.reset();
        return;
    }
    const FileDialogRequest request{kind, filter, filterIndex, initDir, fileName, flags};
    if (const auto chosen = dialogs_.chooseFile(request)) {
        fileName = *chosen;
    } else {
        cancelled();
    }
}

void CommonDialog::showOpen() {
    showFile(FileDialogKind::Open);
}
void CommonDialog::showSave() {
    showFile(FileDialogKind::Save);
}

void CommonDialog::showColor() {
    if (const auto chosen = dialogs_.chooseColor(color)) {
        color = *chosen;
    } else {
        cancelled();
    }
}

QFont CommonDialog::font() const {
    QFont result(fontName);
    if (fontSize > 0) result.setPointSizeF(fontSize);
    result.setBold(fontBold);
    result.setItalic(fontItalic);
    result.setUnderline(fontUnderline);
    result.setStrikeOut(fontStrikethru);
    return result;
}

void CommonDialog::showFont() {
    const auto chosen = dialogs_.chooseFont(font());
    if (!chosen) {
        cancelled();
        return;
    }
    fontName = chosen->family();
    fontSize = float(chosen->pointSizeF() > 0 ? chosen->pointSizeF() : chosen->pixelSize() * 0.75);
    fontBold = chosen->bold();
    fontItalic = chosen->italic();
    fontUnderline = chosen->underline();
    fontStrikethru = chosen->strikeOut();
}

}  // namespace vemora
