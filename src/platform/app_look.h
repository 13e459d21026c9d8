#pragma once

#include <QFont>

class QApplication;

namespace vemora {

// The program's look: the Fusion style and a compact font, so that the designed control sizes
// hold their captions on every desktop. The program and its tests use the same look.
void applyProgramLook(QApplication& app);

// The default font of picture controls and of the sheet.
QFont defaultCanvasFont();

}  // namespace vemora
