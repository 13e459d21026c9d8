#include "platform/app_look.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

namespace vemora {

void applyProgramLook(QApplication& app) {
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(fusion);
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    app.setFont(font);
}

QFont defaultCanvasFont() {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(8.0);
    return font;
}

}  // namespace vemora
