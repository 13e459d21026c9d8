#include "tools/colour_and_font.h"

#include <QLineEdit>

#include "sheet/main_window.h"

namespace vemora {

namespace {

// List both screen and printer fonts.
constexpr int kScreenAndPrinterFonts = 3;

void setTextColour(QWidget& textBox, QColor colour) {
    QPalette palette = textBox.palette();
    palette.setColor(QPalette::Text, colour);
    textBox.setPalette(palette);
}

}  // namespace

void chooseColour(MainWindow& form) {
    trap(form, QString(), [&] {
        CommonDialog& cd1 = form.cd1();
        cd1.showColor();
        // The pens, Text18 and the swatch, as after every grid; then the fill colour, which
        // only this button sets.
        form.applyDialogColor();
        form.sheet()->canvas().setFillColor(cd1.color);
    });
}

void applyFont(MainWindow& form, QWidget& textBox) {
    const CommonDialog& cd1 = form.cd1();
    textBox.setFont(cd1.font());
    setTextColour(textBox, cd1.color);
}

void applyFont(MainWindow& form, Canvas& canvas) {
    const CommonDialog& cd1 = form.cd1();
    canvas.setFont(cd1.font());
    canvas.setPenColor(cd1.color);
}

void chooseFont(MainWindow& form) {
    trap(form, QString(), [&] {
        CommonDialog& cd1 = form.cd1();
        cd1.cancelError = true;
        cd1.flags = kScreenAndPrinterFonts;
        cd1.showFont();
        applyFont(form, *form.text(18));
        applyFont(form, form.sheet()->canvas());
        form.module().msgText = form.text(18)->text();
        form.text(18)->setText(form.module().msgText);
    });
}

}  // namespace vemora
