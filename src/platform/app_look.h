#pragma once

class QApplication;

namespace vemora {

// The program's look: the Fusion style and a compact font, so that the designed control sizes
// hold their captions on every desktop. The program and its tests use the same look.
void applyProgramLook(QApplication& app);

}  // namespace vemora
